#include "record_checks.hpp"

#include "text/text.hpp"

#include <cstdio>
#include <cstdlib>

namespace feedbib::fuzz {

namespace {

// The records as a pattern: fixed texts, each but the first preceded by a
// value of any content.
struct Pattern {
    std::string first;
    std::vector<std::string> afterValue;
};

Pattern patternFor(const std::vector<FieldNames>& items) {
    Pattern pattern;
    std::string pending;  // fixed text not yet followed by a value
    bool started = false;
    auto value = [&] {
        if (!started) pattern.first = pending;
        else pattern.afterValue.push_back(pending);
        started = true;
        pending.clear();
    };
    for (const FieldNames& names : items) {
        pending += "@article{FixMe,\n";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) pending += ",\n";
            pending += names[i] + " = {";
            value();
            pending += "}";
        }
        pending += "\n}\n\n";
    }
    if (!started) pattern.first = pending;
    else pattern.afterValue.push_back(pending);
    return pattern;
}

}  // namespace

void require(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "property violated: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

std::string errorRecord(std::string_view message) {
    std::string record = "@article{error,\ntitle = {*** ERROR *** ";
    record += message;
    record += "}}";
    return record;
}

bool isEntrySequence(std::string_view text, const std::vector<FieldNames>& items) {
    Pattern pattern = patternFor(items);
    if (pattern.afterValue.empty()) return text == pattern.first;
    if (!text.starts_with(pattern.first)) return false;
    // starts[p]: a value may begin at offset p.
    std::vector<char> starts(text.size() + 1, 0);
    starts[pattern.first.size()] = 1;
    for (std::size_t step = 0; step < pattern.afterValue.size(); ++step) {
        const std::string& fixed = pattern.afterValue[step];
        const bool last = step + 1 == pattern.afterValue.size();
        std::vector<char> next(text.size() + 1, 0);
        bool any = false;
        std::size_t from = 0;
        while (from <= text.size() && !starts[from]) ++from;
        // Every occurrence of the fixed text after some value start ends a
        // value there, when the value is trimmed.
        for (std::size_t at = text.find(fixed, from); at != std::string_view::npos; at = text.find(fixed, at + 1)) {
            if (last && at + fixed.size() != text.size()) continue;
            for (std::size_t start = from; start <= at; ++start) {
                if (!starts[start]) continue;
                std::string_view value = text.substr(start, at - start);
                if (text::trimBlanks(value).size() != value.size()) continue;
                if (last) return true;
                next[at + fixed.size()] = 1;
                any = true;
                break;
            }
        }
        if (!any) return false;
        starts.swap(next);
    }
    return false;
}

}  // namespace feedbib::fuzz
