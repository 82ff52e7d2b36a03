/*
 * Grows small files by one entry in the way an update does, then checks that the old bytes survive
 * and that the result still reads as the same format. grown() asks appendPoint() where to cut and
 * what to put around the entry, and builds the writer from that same answer. The first test
 * splices and parses the result back; the second pins the separators themselves, byte for byte.
 */
#include "formats/known_text.hpp"

#include "named_formats.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::formats {
namespace {

using known::AppendPoint;
using OutputFormat = const Format*;

record::Citation citation() {
    record::Citation c;
    c.authors = {{"Doe", "Jane", "", false}};
    c.title = {{"A new item"}};
    c.year = 2024;
    c.doi = "10.5555/new";
    return c;
}

// The text with one new entry added where the point says, as an update
// writes it.
std::string grown(const std::string& text, OutputFormat format) {
    // The point comes before the writer, which has to know whether entries already precede its own
    // and which line end the RIS file uses.
    AppendPoint point = appendPoint(text, *format);
    auto writer = format->makeWriter({point.afterEntries, point.risLineEnd});
    std::string out = text.substr(0, point.offset) + point.before;
    // Only a text that holds no output yet gets the writer's opening and closing; in an existing
    // array a second bracket would break the JSON.
    if (point.newOutput) out += writer->opening();
    out += writer->entry(citation(), "doe2024new");
    out += point.after;
    if (point.newOutput) out += writer->closing();
    return out + text.substr(point.offset);
}

TEST(AppendPoint, NewEntriesKeepEveryOldByteAndTheFormat) {
    const std::pair<std::string, OutputFormat> cases[] = {
        {"@article{old, doi = {10.1/old}}\n\n", named::bibtex},
        {"@article{old, doi = {10.1/old}}", named::bibtex},
        {"@article{old, doi = {10.1/old}}\n", named::biblatex},
        {"[\n  {\"id\": \"old\", \"DOI\": \"10.1/old\"}\n]\n", named::cslJson},
        {"[{\"id\":\"old\",\"DOI\":\"10.1/old\"}]", named::cslJson},
        {"[]\n", named::cslJson},
        {"\xEF\xBB\xBF[\r\n]\r\n", named::cslJson},
        {"TY  - JOUR\r\nID  - old\r\nDO  - 10.1/old\r\nER  - \r\n\r\n", named::ris},
        {"TY  - JOUR\nID  - old\nDO  - 10.1/old\nER  - ", named::ris},
        {"\n\n", named::cslJson},
        {"", named::ris},
    };
    for (const auto& [text, format] : cases) {
        const std::string result = grown(text, format);
        AppendPoint point = appendPoint(text, *format);
        EXPECT_EQ(result.substr(0, point.offset), text.substr(0, point.offset)) << text;
        // The old tail has text.size() - point.offset bytes and has to end the result unchanged.
        // With the point at the end of the text both sides are empty.
        EXPECT_EQ(result.substr(result.size() - (text.size() - point.offset)), text.substr(point.offset)) << text;
        // The format is passed as the one asked for, which decides between BibTeX and biblatex
        // when the entries themselves do not.
        Result<FileContent> read = parseKnownText(result, "grown", format);
        ASSERT_TRUE(read.ok()) << result << ": " << read.message();
        EXPECT_EQ(read->format, format) << result;
        const bool hadOne = text.find("old") != std::string::npos;
        const std::vector<std::string> keys =
            hadOne ? std::vector<std::string>{"old", "doe2024new"} : std::vector<std::string>{"doe2024new"};
        EXPECT_EQ(read->entries.keys, keys) << result;
    }
}

TEST(AppendPoint, SeparatesTheNewEntriesAsTheFormatDoes) {
    EXPECT_EQ(grown("[\n  {\"id\": \"old\"}\n]\n", named::cslJson),
              "[\n  {\"id\": \"old\"},\n  {\n    \"id\": \"doe2024new\",\n    \"type\": \"document\",\n"
              "    \"author\": [\n      {\"family\": \"Doe\", \"given\": \"Jane\"}\n    ],\n"
              "    \"title\": \"A new item\",\n    \"issued\": {\"date-parts\": [[2024]]},\n"
              "    \"DOI\": \"10.5555/new\"\n  }\n]\n");
    // The separator tops up the line ends already there to a blank line: none present gives two,
    // one gives one, two give none.
    EXPECT_EQ(appendPoint("@misc{a}", *named::bibtex).before, "\n\n");
    EXPECT_EQ(appendPoint("@misc{a}\n", *named::bibtex).before, "\n");
    EXPECT_EQ(appendPoint("@misc{a}\n\n", *named::bibtex).before, "");
    EXPECT_EQ(appendPoint("TY  - GEN\nER  - \n", *named::ris).risLineEnd, "\n");
    EXPECT_EQ(appendPoint("TY  - GEN\nER  - \n", *named::ris).before, "\n");
    // The last line is unfinished here, so one CRLF ends it and a second makes the blank line,
    // both in the file's own style.
    EXPECT_EQ(appendPoint("TY  - GEN\r\nER  - ", *named::ris).before, "\r\n\r\n");
    EXPECT_EQ(appendPoint("TY  - GEN\r\nER  - \r\n\r\n", *named::ris).before, "");
    EXPECT_TRUE(appendPoint(" \n", *named::bibtex).newOutput);
    // An empty array is an existing output without entries, so the writer must not start with a
    // comma.
    EXPECT_FALSE(appendPoint("[]", *named::cslJson).afterEntries);
    EXPECT_TRUE(appendPoint("[{}]", *named::cslJson).afterEntries);
}

}  // namespace
}  // namespace feedbib::formats
