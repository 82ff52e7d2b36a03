/*
 * Turns arbitrary bytes into a citation without ever rejecting them. Each line fills one field by
 * its position; missing lines count as empty and surplus ones are ignored. citationOfAnyKind()
 * builds on citationFromLines() and takes day, kind and book title from three further lines.
 */
#include "citation_input.hpp"

#include <string>

namespace feedbib::fuzz {

using record::Citation;

// Returns one part more than there are separators, so empty text gives one empty part and "a;;b"
// gives three. The parts are views into the text, which must outlive them.
std::vector<std::string_view> splitInput(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Tabs separate the runs, and a leading digit 0-9 or a-f is taken off as the style bits: "3abc"
// becomes "abc" with styles 3, while "title" stays whole and plain. Runs left without text are
// dropped.
text::StyledText styledRuns(std::string_view field) {
    text::StyledText runs;
    for (std::string_view run : splitInput(field, '\t')) {
        unsigned styles = text::plain;
        if (!run.empty() && hexDigit(run[0]) >= 0) {
            styles = static_cast<unsigned>(hexDigit(run[0]));
            run.remove_prefix(1);
        }
        if (!run.empty()) runs.push_back({std::string(run), styles});
    }
    return runs;
}

int number(std::string_view field, int limit) {
    int value = 0;
    // Nine digits at most keep the value within a 32-bit int. Other characters are skipped, so
    // "1x2" gives 12.
    for (char c : field.substr(0, 9))
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return limit > 0 ? value % limit : value;
}

}  // namespace

Citation citationFromLines(std::string_view bytes) {
    std::vector<std::string_view> fields = splitInput(bytes, '\n');
    // Padding with empty views makes every index below valid, however short the input.
    fields.resize(19);
    Citation c;
    for (std::string_view author : splitInput(fields[0], ';')) {
        if (author.empty()) continue;
        std::vector<std::string_view> parts = splitInput(author, '|');
        parts.resize(4);
        c.authors.push_back({std::string(parts[0]), std::string(parts[1]), std::string(parts[2]), parts[3] == "G"});
    }
    c.title = styledRuns(fields[1]);
    c.journal = fields[2];
    c.year = number(fields[3], 0);
    // The remainder lies in 0 to 13, so months just outside the calendar occur too.
    c.month = number(fields[4], 14);
    c.volume = fields[5];
    c.number = fields[6];
    c.firstPage = fields[7];
    c.lastPage = fields[8];
    c.doi = fields[9];
    c.url = fields[10];
    c.issn = fields[11];
    c.publisher = fields[12];
    for (std::string_view keyword : splitInput(fields[13], ';'))
        if (!keyword.empty()) c.keywords.emplace_back(keyword);
    c.pmid = fields[14];
    c.eprint = fields[15];
    c.primaryClass = fields[16];
    c.note = fields[17];
    c.abstract = styledRuns(fields[18]);
    return c;
}

Citation citationOfAnyKind(std::string_view bytes) {
    Citation c = citationFromLines(bytes);
    std::vector<std::string_view> lines = splitInput(bytes, '\n');
    lines.resize(22);
    c.day = number(lines[19].substr(0, 3), 40);
    static constexpr record::WorkKind kinds[] = {
        record::WorkKind::fromFields, record::WorkKind::article,     record::WorkKind::preprint,
        record::WorkKind::proceedingsPaper, record::WorkKind::bookChapter, record::WorkKind::other,
    };
    // The cast keeps bytes above 127 from giving a negative index. The character '1' is 49, and 49
    // % 6 = 1 picks article; an empty line leaves the kind as it was.
    if (!lines[20].empty()) c.kind = kinds[static_cast<unsigned char>(lines[20][0]) % std::size(kinds)];
    c.booktitle = lines[21];
    return c;
}

}  // namespace feedbib::fuzz
