/*
 * Checks how the text of an existing file is recognised and what is read from it: its format,
 * keys, DOIs and URLs. formatShownBy() judges by the start of the text alone, while
 * parseKnownText() reads the entries, and can thereby tell biblatex from BibTeX, or fails with a
 * message. The format asked for matters only where the entries leave the two TeX formats
 * undecided. The last test pins the messages, which begin with the name passed in and, for syntax
 * errors, the line.
 */
#include "formats/known_text.hpp"

#include "named_formats.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace feedbib::formats {
namespace {

using OutputFormat = const Format*;

TEST(KnownFile, TellsTheFormatFromTheContent) {
    // A byte order mark and leading white space are skipped first. An opening bracket then shows
    // CSL JSON and a TY tag with two blanks before its hyphen shows RIS; the other texts here
    // count as BibTeX, and blank text shows no format at all.
    const std::pair<std::string, OutputFormat> cases[] = {
        {"", nullptr},
        {" \n\r\n\t", nullptr},
        {"[]", named::cslJson},
        {"\xEF\xBB\xBF\n  [\n]\n", named::cslJson},
        {"TY  - JOUR\r\nER  - \r\n", named::ris},
        {"\r\n\r\nTY  - GEN\nER  -\n", named::ris},
        {"\xEF\xBB\xBFTY  - JOUR\r\n", named::ris},
        {"@article{a,\n  title = {T}\n}\n", named::bibtex},
        {"% My papers\n@misc{a, title = {TY  - not RIS}}", named::bibtex},
        {"TY - JOUR\n", named::bibtex},  // one blank before the hyphen is no RIS tag
    };
    for (const auto& [text, format] : cases) EXPECT_EQ(formatShownBy(text), format) << text;
}

// The lists are in file order but do not run in parallel: an entry without a DOI adds nothing to
// dois, so the same index can mean different entries in two lists.
struct FileCase {
    std::string text;
    OutputFormat format;
    std::vector<std::string> keys, dois, urls;
};

TEST(KnownFile, ReadsTheKeysDoisAndUrlsOfEveryFormat) {
    // The CSL JSON case guards against nested values: the DOI inside an author and the id inside a
    // note must not be taken for the item's own. A numeric id 42 is read as the text 42, and an
    // item without an id adds no key. In the RIS case the DOI keeps its resolver prefix as
    // written, a wrapped abstract line is accepted, and the two records use different line ends.
    const FileCase cases[] = {
        {"@article{doe2024sleep,\n  doi = {10.1093/sleep/x1},\n  url = {https://a.example/1}\n}\n\n"
         "@misc{web, url = {https://a.example/2}}\n",
         named::bibtex,
         {"doe2024sleep", "web"},
         {"10.1093/sleep/x1"},
         {"https://a.example/1", "https://a.example/2"}},
        {"@article{a,\n  journaltitle = {J},\n  date = {2021-03-05},\n  doi = {10.1/a}\n}\n"
         "@online{b, eprint = {2401.01234}, eprinttype = {arxiv}}\n",
         named::biblatex,
         {"a", "b"},
         {"10.1/a"},
         {}},
        {"[\n  {\"id\": \"smith2020\", \"type\": \"article-journal\", \"DOI\": \"10.5555/A\",\n"
         "   \"author\": [{\"family\": \"Smith\", \"DOI\": \"not an item's\"}],\n"
         "   \"URL\": \"https://b.example/1\"},\n"
         "  {\"id\": 42, \"URL\": \"https://b.example/2\", \"note\": {\"id\": \"inner\"}},\n"
         "  {\"type\": \"book\"}\n]\n",
         named::cslJson,
         {"smith2020", "42"},
         {"10.5555/A"},
         {"https://b.example/1", "https://b.example/2"}},
        {"[]", named::cslJson, {}, {}, {}},
        {"TY  - JOUR\r\nAU  - Doe, Jane\r\nDO  - https://doi.org/10.1/r1\r\nUR  - https://c.example/1\r\n"
         "AB  - A long abstract\r\nwrapped onto a second line\r\nID  - doe2021\r\nER  - \r\n\r\n"
         "TY  - GEN\nUR  - https://c.example/2\nID  - anon\nER  -\n",
         named::ris,
         {"doe2021", "anon"},
         {"https://doi.org/10.1/r1"},
         {"https://c.example/1", "https://c.example/2"}},
        {"  \n", named::bibtex, {}, {}, {}},
    };
    for (const FileCase& c : cases) {
        // No format is asked for, so the biblatex case has to be told by its fields alone.
        Result<FileContent> file = parseKnownText(c.text, "refs");
        ASSERT_TRUE(file.ok()) << c.text << ": " << file.message();
        // Blank text parses without error but has no format, so the format given in its row is not
        // compared.
        if (c.text.find_first_not_of(" \n") == std::string::npos)
            EXPECT_EQ(file->format, nullptr);
        else
            EXPECT_EQ(file->format, c.format) << c.text;
        EXPECT_EQ(file->entries.keys, c.keys) << c.text;
        EXPECT_EQ(file->entries.dois, c.dois) << c.text;
        EXPECT_EQ(file->entries.urls, c.urls) << c.text;
    }
}

// Every format tells the URLs of its entries without a DOI, which make an
// item with a DOI known too.
TEST(KnownFile, TellsTheUrlsOfEntriesWithoutADoi) {
    // The first entry of each text has both a DOI and a URL, so its URL must stay out of the list;
    // only the second entry's URL remains.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"@article{a, doi = {10.1/a}, url = {https://a.example/1}}\n@misc{web, url = {https://a.example/2}}\n",
         {"https://a.example/2"}},
        {"[{\"id\": \"a\", \"DOI\": \"10.1/a\", \"URL\": \"https://b.example/1\"},\n"
         " {\"id\": \"b\", \"URL\": \"https://b.example/2\", \"author\": [{\"family\": \"X\"}]}]\n",
         {"https://b.example/2"}},
        {"TY  - JOUR\nDO  - 10.1/r\nUR  - https://c.example/1\nER  - \n\nTY  - GEN\nUR  - https://c.example/2\nER  - \n",
         {"https://c.example/2"}},
    };
    for (const auto& [text, urls] : cases) {
        Result<FileContent> file = parseKnownText(text, "refs");
        ASSERT_TRUE(file.ok()) << text << ": " << file.message();
        EXPECT_EQ(file->entries.urlsWithoutDoi, urls) << text;
    }
}

TEST(KnownFile, TellsBiblatexFromBibtexByTheEntriesMostOfThem) {
    const std::string bibtex = "@article{a, journal = {J}, year = {2021}}\n";
    const std::string biblatex = "@article{b, journaltitle = {J}, date = {2021}}\n";
    const std::string neither = "@misc{c, title = {T}}\n";
    // Each row holds the text, the format asked for and the format expected. With one BibTeX entry
    // against two biblatex ones the majority wins although BibTeX was asked for. On a tie the
    // asked format decides, but RIS is no TeX format, so that row falls back to BibTeX.
    const std::tuple<std::string, OutputFormat, OutputFormat> cases[] = {
        {bibtex, named::biblatex, named::bibtex},
        {biblatex, named::bibtex, named::biblatex},
        {bibtex + biblatex + biblatex, named::bibtex, named::biblatex},
        {bibtex + bibtex + biblatex, named::biblatex, named::bibtex},
        // As many of each, or none: the format asked for, if a TeX one.
        {neither, named::biblatex, named::biblatex},
        {neither, named::bibtex, named::bibtex},
        {bibtex + biblatex, named::biblatex, named::biblatex},
        {neither, named::ris, named::bibtex},
    };
    for (const auto& [text, asked, told] : cases) {
        Result<FileContent> file = parseKnownText(text, "refs.bib", asked);
        ASSERT_TRUE(file.ok()) << file.message();
        EXPECT_EQ(file->format, told) << text;
    }
}

TEST(KnownFile, RefusesWhatIsNoFileOfItsFormatNamingTheLine) {
    // Texts with a NUL are built with an explicit length, since a plain literal would end at the
    // first NUL. The line is one more than the line ends before the fault: three of them precede
    // the NUL in the text of 20 bytes, which gives refs:4. A record or entry left open is reported
    // at the line where it starts, not at the end of the file. Valid JSON of the wrong shape is
    // reported without a line.
    const std::pair<std::string, std::string> cases[] = {
        {"[\n  {\"id\": \"a\"},\n  {\"id\": \"b\",\n", "refs:4: not JSON ("},
        {"[\n  {\"id\": \"a\"}\n] trailing", "refs:3: not JSON ("},
        // A NUL, which the JSON parser takes for the end of the text.
        {std::string("[]\0", 3), "refs:1: not JSON (a NUL byte after the array, where only white space may follow)"},
        {std::string("[\n]\n\0\0\0\0", 8), "refs:3: not JSON (a NUL byte after the array"},
        {std::string("[\n]\n\n\0,\n{\"id\": \"b\"}\n", 20), "refs:4: not JSON (a NUL byte after the array"},
        {std::string("[\n  {\"id\": \"a\"}\0,\n  {\"id\": \"b\"}\n]\n", 34), "refs:2: not JSON ("},
        {std::string("[\n  {\"id\": \"a\0\"}\n]\n", 19), "refs:2: not JSON ("},
        {"[\"a\", \"b\"]", "refs: not CSL JSON: an item is not an object"},
        {"[[{\"id\": \"a\"}]]", "refs: not CSL JSON: an item is an array, not an object"},
        {"{\"id\": \"a\"}", "refs: not CSL JSON: the text is one object, not an array of items"},
        {"TY  - JOUR\r\nAU  - Doe, Jane\r\nTI  - Cut in the mid", "refs:1: a record without its end (ER  - )"},
        {"TY  - JOUR\nER  - \nAU  - Doe, Jane\n", "refs:3: a tag outside a record"},
        {"TY  - JOUR\nID  - a\nTY  - JOUR\nER  - \n", "refs:3: a record starts before the one of line 1 ends"},
        {"TY  - JOUR\nER  - \nsome words\n", "refs:3: not a RIS tag line"},
        {"@article{a,\n  title = {unclosed\n", "refs:1: entry a is still open at the end of the file"},
    };
    for (const auto& [text, message] : cases) {
        Result<FileContent> file = parseKnownText(text, "refs");
        ASSERT_FALSE(file.ok()) << text;
        // Only the beginning is compared, so a row may stop before the JSON parser's own wording.
        // A message shorter than expected still fails, because substr then returns all of it.
        EXPECT_EQ(file.message().substr(0, message.size()), message) << file.message();
    }
}

}  // namespace
}  // namespace feedbib::formats
