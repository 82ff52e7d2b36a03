/*
 * Pins down what reading a BibTeX file yields: its keys, DOIs and URLs, the warnings, or a
 * failure. readKnownEntries is tried on real paths, with BibFile supplying temporary files, while
 * parseKnownEntries takes text from memory and the name its messages show. One table holds texts
 * that are read on with warnings and compares whole lists; the other holds texts that are refused
 * and compares how the message begins. The remaining tests cover dialect counts, costly input and
 * large entries.
 */
#include "bibtex/known_entries.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace feedbib::bibtex {
namespace {

// A .bib file in a folder of its own, removed at the end of the test.
class BibFile {
public:
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for files within one process, so two files both called refs.bib get separate folders.
    BibFile(const std::string& name, const std::string& text)
        : folder_(std::filesystem::temp_directory_path() /
                  ("feedbib-known-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / name).string();
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before a test opens the path.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~BibFile() { std::filesystem::remove_all(folder_); }
    const std::string& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path folder_;
    std::string path_;
};

TEST(KnownEntries, ReadsTheKeysDoisAndUrlsOfRegularEntries) {
    BibFile file("refs.bib",
                 "% a comment line\n"
                 "@string{acs = \"https://pubs.acs.org\"}\n"
                 "@preamble{\"\\newcommand{\\x}{y}\"}\n"
                 "@Article{Shi2021Soft,\n"
                 "  Author = {Shi, Yi-Xiang},\n"
                 "  DOI = {10.1021/JACS.1c00666},\n"
                 "  url = acs # \"/doi/10.1021/jacs.1c00666\",\n"
                 "  month = mar\n"
                 "}\n"
                 "@comment{@misc{not, url = {x}}}\n"
                 "@misc(doe2020,\n"
                 "  url = {https://example.org/a}\n"
                 ")\n");
    Result<KnownEntries> entries = readKnownEntries(file.path());
    ASSERT_TRUE(entries.ok()) << entries.message();
    EXPECT_EQ(entries->keys, (std::vector<std::string>{"Shi2021Soft", "doe2020"}));
    EXPECT_EQ(entries->dois, (std::vector<std::string>{"10.1021/JACS.1c00666"}));
    EXPECT_EQ(entries->urls,
              (std::vector<std::string>{"https://pubs.acs.org/doi/10.1021/jacs.1c00666", "https://example.org/a"}));
}

TEST(KnownEntries, AnEmptyFileHoldsNothing) {
    BibFile file("empty.bib", "");
    Result<KnownEntries> entries = readKnownEntries(file.path());
    ASSERT_TRUE(entries.ok()) << entries.message();
    EXPECT_TRUE(entries->keys.empty());
}

TEST(KnownEntries, AMissingFileOrAFolderCannotBeRead) {
    Result<KnownEntries> missing = readKnownEntries("no-such-refs.bib");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "cannot open no-such-refs.bib: No such file or directory");

    // The temporary folder differs between machines, so only the system's reason is looked for,
    // not the whole message.
    Result<KnownEntries> folder = readKnownEntries(std::filesystem::temp_directory_path().string());
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.message().find("Is a directory"), std::string::npos) << folder.message();
}

// Files bibtex reads with a warning: each is read on, with one warning
// line for each entry read otherwise than a well-formed one would be.
TEST(KnownEntries, ReadsOnWhereBibtexWouldWithOneWarningAnEntry) {
    struct Case {
        std::string text;
        std::vector<std::string> keys, dois, warnings;
    };
    const Case cases[] = {
        {"@article{a,\n  doi = {10.1/a}\n}\n\n@article{c}\n\n@misc{d, url = {https://e.org/d}}\n",
         {"a", "c", "d"},
         {"10.1/a"},
         {"refs.bib:5: entry without fields, read as key c"}},
        {"@article{k,\n  title = {T}\n  doi = {10.1/k}\n}\n",
         {"k"},
         {"10.1/k"},
         {"refs.bib:3: a comma missing before field doi, read as key k as if it stood there"}},
        {"Notes by Jane, user@example.org, 2021.\n\n@article{k, doi = {10.1/k}}\n",
         {"k"},
         {"10.1/k"},
         {"refs.bib:1: \"@example.org\" followed by neither \"{\" nor \"(\", read as a comment"}},
        {"@article{m\xFCller2020,\n  title = {\xC9t\xE9},\n  doi = {10.1/m}\n}\n",
         {"m\xC3\xBCller2020"},
         {"10.1/m"},
         {"refs.bib:1: not UTF-8, read as Latin-1"}},
        // A type beyond ASCII and a key of printf conversions: the key as
        // it stands, no memory.
        {"@\xFA{{%p.%p.%p}",
         {"{%p.%p.%p"},
         {},
         {"refs.bib:1: not UTF-8, read as Latin-1", "refs.bib:1: entry without fields, read as key {%p.%p.%p"}},
        {"@a\"\"\n@misc{k}\n",
         {"k"},
         {},
         {"refs.bib:1: \"@a\" followed by neither \"{\" nor \"(\", read as a comment",
          "refs.bib:2: entry without fields, read as key k"}},
        {"@article{b,\n  doi = {10.1/b},\n  year = 2020 2021,\n  url = {https://e.org/b}\n}\n@misc{n, doi = {10.1/n}}\n",
         {"b", "n"},
         {"10.1/b", "10.1/n"},
         {"refs.bib:3: text after field year where a comma belongs, read as key b with the fields before it"}},
        {"@article{my key, doi = {10.1/x}}\n",
         {"my"},
         {},
         {"refs.bib:1: text after key my where a comma belongs, read as key my alone"}},
        {"@article{, doi = {10.1/x}}\n", {}, {"10.1/x"}, {"refs.bib:1: entry without a key, its fields read"}},
        {"@misc{k, doi = {10.1/k}, url = }\n",
         {"k"},
         {"10.1/k"},
         {"refs.bib:1: no value for field url, read as key k with the fields before it"}},
        {"@string{x}\n@misc{k, doi = x}\n", {"k"}, {}, {"refs.bib:1: @string x not of the form NAME = VALUE, passed over"}},
        {"@ \n@misc{k}\n",
         {"k"},
         {},
         {"refs.bib:1: \"@\" followed by no entry type, read as a comment",
          "refs.bib:2: entry without fields, read as key k"}},
        // Well-formed shapes give no warning: an "@" inside a value, an
        // entry in parentheses, a trailing comma, a macro, a key with
        // braces, a file of only comments.
        {"@misc{k, note = {mail user@example.org}, doi = {10.1/k},}\n@misc(p, doi = \"10.1/\" # p)\n"
         "@string(p = \"P\")@misc(q, doi = \"10.1/\" # p)",
         {"k", "p", "q"},
         {"10.1/k", "10.1/", "10.1/P"},
         {}},
        {"Only words here, and no entry.\n", {}, {}, {}},
    };
    for (const Case& each : cases) {
        Result<KnownEntries> entries = parseKnownEntries(each.text, "refs.bib");
        ASSERT_TRUE(entries.ok()) << each.text << "\n" << entries.message();
        EXPECT_EQ(entries->keys, each.keys) << each.text;
        EXPECT_EQ(entries->dois, each.dois) << each.text;
        // An extra, missing or reordered warning fails the case, and an empty list asserts that
        // there was none.
        EXPECT_EQ(entries->warnings, each.warnings) << each.text;
    }
}

// Only a file that cannot be read at all stops the run.
TEST(KnownEntries, RefusesOnlyWhatCannotBeReadAtAll) {
    const std::pair<std::string, std::string> cases[] = {
        {"@a\"\"", "refs.bib:1: no entry can be read: \"@a\" followed by neither \"{\" nor \"(\""},
        {"mail me: user@example.org\n", "refs.bib:1: no entry can be read: \"@example.org\" followed by neither"},
        {"@article{a,\n  title = {A}\n}\n\n@article{b,\n  title = {unclosed\n",
         "refs.bib:5: entry b is still open at the end of the file (a closing brace missing?)"},
        {"@article{a,\n  title = {A {B}\n}\n@article{b, title = {C}}\n", "refs.bib:1: entry a is still open at the end"},
        {"@misc{q, title = \"open\n", "refs.bib:1: entry q is still open at the end"},
        {"@misc{k, title = {\x93Quoted\x94}}\n",
         "refs.bib:1: neither UTF-8 nor Latin-1 (byte 0x93); save it as UTF-8"},
        {std::string("@misc{a,\n  title = {x\0y}}\n", 27), "refs.bib:2: a NUL byte, which BibTeX text cannot hold"},
    };
    for (const auto& [text, message] : cases) {
        Result<KnownEntries> entries = parseKnownEntries(text, "refs.bib");
        ASSERT_FALSE(entries.ok()) << text;
        EXPECT_EQ(entries.message().substr(0, message.size()), message) << entries.message();
    }
}

// Entry a has both the type online and a date, b both journal and year, yet each adds one to its
// count. The URL of b stays out of urlsWithoutDoi because b has a DOI.
TEST(KnownEntries, TellsEntriesWithoutADoiAndTheDialect) {
    Result<KnownEntries> entries = parseKnownEntries(
        "@online{a, url = {https://e.org/a}, date = {2020}}\n"
        "@article{b, doi = {10.1/b}, url = {https://e.org/b}, journal = {J}, year = 2020}\n",
        "refs.bib");
    ASSERT_TRUE(entries.ok()) << entries.message();
    EXPECT_EQ(entries->urls, (std::vector<std::string>{"https://e.org/a", "https://e.org/b"}));
    EXPECT_EQ(entries->urlsWithoutDoi, std::vector<std::string>{"https://e.org/a"});
    EXPECT_EQ(entries->biblatexEntries, 1u);
    EXPECT_EQ(entries->bibtexEntries, 1u);
}

// Text that costs more to read than its size: macros pasted into macros,
// comments open to the end; and a file of many faults is told in a few
// lines.
TEST(KnownEntries, ReadsCostlyShapesInBoundedTimeAndWords) {
    // Each macro is twice as long as the one before: m0 has 10 characters, m1 has 20, and m40
    // would have 10 * 2^40, about 11 trillion. Full expansion passes 65536 at m13 (81920), so the
    // value must be cut short to meet the limit below, while the entry keeps its one URL.
    std::string doubling = "@string{m0 = \"0123456789\"}\n";
    for (int i = 0; i < 40; ++i)
        doubling += "@string{m" + std::to_string(i + 1) + " = m" + std::to_string(i) + " # m" + std::to_string(i) + "}\n";
    doubling += "@misc{k, url = \"https://e.org/\" # m40}\n";
    Result<KnownEntries> doubled = parseKnownEntries(doubling, "refs.bib");
    ASSERT_TRUE(doubled.ok()) << doubled.message();
    ASSERT_EQ(doubled->urls.size(), 1u);
    EXPECT_LE(doubled->urls[0].size(), std::size_t{1} << 16);

    // None of the 100000 comments is closed, so searching to the end of the text anew for each
    // would take time growing with the square of their number. The entry after them must still be
    // found.
    std::string comments;
    for (int i = 0; i < 100000; ++i) comments += "@comment{";
    comments += "\n@misc{k, doi = {10.1/k}}\n";
    Result<KnownEntries> open = parseKnownEntries(comments, "refs.bib");
    ASSERT_TRUE(open.ok()) << open.message();
    EXPECT_EQ(open->dois, std::vector<std::string>{"10.1/k"});

    // The leading entry lets the parse succeed, since stray text without an entry is refused. The
    // 500 faulty lines would give a warning apiece; the list stops at 20 lines, 19 warnings and a
    // last one counting the other 500 - 19 = 481.
    std::string faults = "@misc{k, doi = {10.1/k}}\n";
    for (int i = 0; i < 500; ++i) faults += "mail " + std::to_string(i) + "@example.org\n";
    Result<KnownEntries> many = parseKnownEntries(faults, "refs.bib");
    ASSERT_TRUE(many.ok()) << many.message();
    ASSERT_EQ(many->warnings.size(), 20u);
    EXPECT_EQ(many->warnings.back(), "refs.bib: 481 more warnings like these");
}

TEST(KnownEntries, ALargeEntryIsReadWhole) {
    // The doi comes after 5000 other fields, so it is found only if the entry is read to its end.
    std::string many = "@misc{ok, title = {fine}}\n\n@misc{big,\n";
    for (int i = 0; i < 5000; ++i) many += "  f" + std::to_string(i) + " = {x},\n";
    many += "  doi = {10.1/big}\n}\n";
    Result<KnownEntries> entries = parseKnownEntries(many, "many.bib");
    ASSERT_TRUE(entries.ok()) << entries.message();
    EXPECT_EQ(entries->keys, (std::vector<std::string>{"ok", "big"}));
    EXPECT_EQ(entries->dois, std::vector<std::string>{"10.1/big"});
    EXPECT_TRUE(entries->warnings.empty());
}

TEST(KnownEntries, ParsesTextInMemoryUnderTheNameGiven) {
    Result<KnownEntries> entries = parseKnownEntries("@misc{k, url = {u}}", "shown.bib");
    ASSERT_TRUE(entries.ok()) << entries.message();
    EXPECT_EQ(entries->urls, std::vector<std::string>{"u"});
    // The text ends where a value should begin, inside an open entry. Searching with rfind from
    // position 0 can match only at the start, so the check is for a prefix.
    Result<KnownEntries> broken = parseKnownEntries("@misc{k, url = ", "shown.bib");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.message().rfind("shown.bib:1: ", 0), 0u) << broken.message();
}

}  // namespace
}  // namespace feedbib::bibtex
