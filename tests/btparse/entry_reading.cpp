/*
 * Runs btparse over a text in one pass and tells an EntrySink what it finds. The session, the
 * month macros and the stream are set up in that order; then each regular entry has its key, DOIs
 * and URLs reported as they are met, and its dialects and its end once the fields are done. The
 * first error silences the sink but not the parse.
 */
#include "entry_reading.hpp"

#include "btparse_handles.hpp"

#include "text/ascii.hpp"

#include <cstring>
#include <initializer_list>

namespace feedbib::bibtex {

namespace {

// The month macros every BibTeX style defines, which btparse does not.
void defineMonthMacros() {
    static const char* const months[][2] = {
        {"jan", "January"}, {"feb", "February"}, {"mar", "March"},     {"apr", "April"},
        {"may", "May"},     {"jun", "June"},     {"jul", "July"},      {"aug", "August"},
        {"sep", "September"}, {"oct", "October"}, {"nov", "November"}, {"dec", "December"},
    };
    for (const auto& month : months)
        bt_add_macro_text(const_cast<char*>(month[0]), const_cast<char*>(month[1]), nullptr, 0);
}

bool equalsIgnoringCase(const char* name, std::string_view expected) {
    return name != nullptr && text::equalsIgnoringAsciiCase(name, expected);
}

bool anyOf(const char* name, std::initializer_list<std::string_view> names) {
    for (std::string_view each : names)
        if (equalsIgnoringCase(name, each)) return true;
    return false;
}

}  // namespace

bool parseEntriesHere(std::string_view text, EntrySink& sink) {
    // Must come before streamOver, whose null for an empty text would otherwise be reported as an
    // error.
    if (text.empty()) return true;
    BtparseSession session;
    defineMonthMacros();
    FilePointer stream = streamOver(text);
    if (!stream) {
        sink.seriousError(0);
        return false;
    }
    bool ok = true;
    boolean entryOk = TRUE;
    while (AST* parsed = bt_parse_entry(stream.get(), nullptr, 0, &entryOk)) {
        AstPointer entry(parsed);
        // After an error the loop goes on only to bring btparse to the end of the text; the
        // entries are still owned and freed, but not reported.
        if (!ok) continue;
        if (!entryOk) {
            ok = false;
            sink.seriousError(entry->line);
            continue;
        }
        if (bt_entry_metatype(entry.get()) != BTE_REGULAR) continue;
        if (const char* key = bt_entry_key(entry.get())) sink.key(key);
        bool biblatex = equalsIgnoringCase(bt_entry_type(entry.get()), "online");
        bool bibtex = false;
        char* name = nullptr;
        AST* field = nullptr;
        while ((field = bt_next_field(entry.get(), field, &name)) != nullptr) {
            if (name == nullptr) continue;
            // Both flags are gathered ahead of the filter for doi and url, so that other fields
            // count too. An entry with date and journal sets both and is reported once for each.
            biblatex = biblatex || anyOf(name, {"journaltitle", "date", "eprinttype", "eprintclass"});
            bibtex = bibtex || anyOf(name, {"journal", "year", "archiveprefix", "primaryclass"});
            const bool isDoi = std::strcmp(name, "doi") == 0;
            if (!isDoi && std::strcmp(name, "url") != 0) continue;
            TextPointer value(bt_get_text(field));
            if (value == nullptr) continue;
            if (isDoi)
                sink.doi(value.get());
            else
                sink.url(value.get());
        }
        if (biblatex) sink.dialect(true);
        if (bibtex) sink.dialect(false);
        sink.entryRead(entry->line);
    }
    // btparse gives up without an entry on some input.
    if (ok && !entryOk) {
        // The last call returned no tree to take a line from, hence 0; its verdict remains in
        // entryOk.
        ok = false;
        sink.seriousError(0);
    }
    return ok;
}

}  // namespace feedbib::bibtex
