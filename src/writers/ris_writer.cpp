/*
 * Writes one citation as a RIS record, a tagged line for each value. The kind row of the work
 * gives the type and decides which optional tags apply; each value is made plain text, or verbatim
 * text for the DOI and URL, and appended to a single buffer. Empty values drop out in the line
 * builder, so the calls need no checks of their own. The type line has to be written first, and
 * finishing the record adds the end line.
 */
#include "writers/ris_writer.hpp"

#include "common_values.hpp"
#include "latin_text.hpp"
#include "plain_text.hpp"
#include "record/verbatim_text.hpp"

#include <algorithm>
#include <optional>

namespace feedbib::writers {

namespace {

class RisRecord {
public:
    explicit RisRecord(std::string_view lineEnd) : lineEnd_(lineEnd) {}

    // A line, left out when the value is empty.
    void line(std::string_view tag, std::string_view value) {
        if (value.empty()) return;
        always(tag, value);
    }

    // A line even when the value is empty ("ER  - ").
    void always(std::string_view tag, std::string_view value) {
        text_ += tag;
        text_ += "  - ";
        text_ += value;
        text_ += lineEnd_;
    }

    // Callable only on an rvalue, because it moves the buffer out; the record is not to be used
    // afterwards.
    std::string finish() && {
        always("ER", "");
        text_ += lineEnd_;
        return std::move(text_);
    }

private:
    // A view, not a copy: the caller's line end must outlive the record.
    std::string_view lineEnd_;
    std::string text_;
};

std::string personText(const record::Person& named) {
    // Holds the changed copy, if there is one, for as long as the reference below points into it.
    const std::optional<record::Person> twins = inNameScript(named);
    const record::Person& person = twins ? *twins : named;
    if (person.isGroup || person.family.empty()) return plainText(person.isGroup ? person.family : person.given);
    std::string out = plainText(person.family);
    std::string given = plainText(person.given);
    std::string suffix = plainText(person.suffix);
    // A suffix without a given name still gets the empty middle place, so that it stays third:
    // "King" with "Jr." gives "King, , Jr.".
    if (!given.empty() || !suffix.empty()) out += ", " + given;
    if (!suffix.empty()) out += ", " + suffix;
    return out;
}

// "2021/03/05/", "2021/03//", "2021///": the ISO date's parts between
// slashes, every part there.
std::string risDate(const record::Citation& citation) {
    std::string date = isoDate(citation);
    if (date.empty()) return date;
    for (char& c : date)
        if (c == '-') c = '/';
    // Slashes are filled up to three: "2021/03" has two parts and gets two more, "2021///" comes
    // from one part and three. The count is unsigned, so more than four parts would wrap it.
    const std::size_t parts = 1 + static_cast<std::size_t>(std::count(date.begin(), date.end(), '/'));
    date.append(4 - parts, '/');
    return date;
}

}  // namespace

std::string formatRisRecord(const record::Citation& citation, std::string_view key, std::string_view lineEnd) {
    const KindRow& row = kindRow(workKind(citation));
    RisRecord record(lineEnd);
    record.always("TY", row.ris);
    for (const record::Person& person : citation.authors) record.line("AU", personText(person));
    if (row.parts & editorPart)
        for (const record::Person& person : citation.editors) record.line("A2", personText(person));
    record.line("TI", plainText(citation.title));
    record.line("T2", plainText(citation.journal.empty() ? citation.booktitle : citation.journal));
    if (row.parts & seriesPart) record.line("T3", plainText(citation.series));
    if (row.parts & editionPart) record.line("ET", plainText(citation.edition));
    // Zero or a negative year writes no line, nor does one of more than four digits.
    if (citation.year > 0 && citation.year <= 9999) record.line("PY", std::to_string(citation.year));
    record.line("DA", risDate(citation));
    record.line("VL", plainText(citation.volume));
    record.line("IS", plainText(citation.number));
    record.line("SP", plainText(citation.firstPage));
    record.line("EP", plainText(citation.lastPage));
    record.line("DO", record::verbatimText(citation.doi));
    record.line("UR", record::verbatimText(citation.url));
    // The ISBN is used only when the kind takes one and it is present; otherwise the ISSN, which
    // may be empty and then leaves the line out.
    record.line("SN", plainText((row.parts & isbnPart) && !citation.isbn.empty() ? citation.isbn : citation.issn));
    const std::string& publisher =
        (row.parts & institutionPart) && !citation.institution.empty() ? citation.institution : citation.publisher;
    record.line("PB", plainText(publisher));
    if (row.parts & addressPart) record.line("CY", plainText(citation.address));
    for (const std::string& keyword : citation.keywords) record.line("KW", plainText(keyword));
    record.line("AB", plainText(citation.abstract));
    record.line("ID", key);
    return std::move(record).finish();
}

}  // namespace feedbib::writers
