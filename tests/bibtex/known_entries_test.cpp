/*
 * Writes small BibTeX texts to temporary files, or passes one from memory, and checks what comes
 * back: keys, DOIs and URLs in the order of the entries, or a message that names the input. Where
 * the input allows it, the line number in the message is checked too. Two tests capture standard
 * error, since the parser library must print nothing there itself. The inputs that end the parser
 * are followed by a good file, to show that nothing carries over.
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
    // The process id keeps parallel runs apart and the counter keeps the files of one process
    // apart, so several tests can use the name refs.bib.
    BibFile(const std::string& name, const std::string& text)
        : folder_(std::filesystem::temp_directory_path() /
                  ("feedbib-known-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / name).string();
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a test reads it. Binary mode keeps the bytes as given.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~BibFile() { std::filesystem::remove_all(folder_); }
    const std::string& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path folder_;
    std::string path_;
};

// The @comment entry also checks the link order: btparse's parser rule
// `comment` shares its name with a libxml2 function, and takes libxml2's
// (and crashes) when libxml2 comes first.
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
    // The @string, @preamble and @comment entries give no key, and neither does the @misc inside
    // the comment. An entry in round brackets counts like one in braces.
    EXPECT_EQ(entries->keys, (std::vector<std::string>{"Shi2021Soft", "doe2020"}));
    // The field name matches in capitals, while the value keeps its own letter case.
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

TEST(KnownEntries, NamesTheFileAndTheLineOfASyntaxError) {
    BibFile file("refs.bib",
                 "@article{a,\n  title = {A}\n}\n\n"
                 "@article{b,\n  title = {B},\n  year = 2020 2021\n}\n");
    testing::internal::CaptureStderr();
    Result<KnownEntries> entries = readKnownEntries(file.path());
    std::string leaked = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(entries.ok());
    // rfind with position 0 can match at the start alone, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(entries.message().rfind(file.path() + ":7: syntax error: ", 0), 0u) << entries.message();
    // btparse's own message is the failure's, and nothing else of it shows.
    EXPECT_EQ(leaked, "");
}

TEST(KnownEntries, AnUnbalancedBraceIsAnError) {
    // The brace after {B} closes the title, which leaves the first entry itself open when the
    // second one begins. The checks below ask for the file name and the word error, not for a
    // line.
    BibFile file("refs.bib", "@article{a,\n  title = {A {B}\n}\n@article{b, title = {C}}\n");
    Result<KnownEntries> entries = readKnownEntries(file.path());
    ASSERT_FALSE(entries.ok());
    EXPECT_EQ(entries.message().rfind(file.path() + ":", 0), 0u) << entries.message();
    EXPECT_NE(entries.message().find("error"), std::string::npos) << entries.message();
}

TEST(KnownEntries, AMissingFileOrAFolderCannotBeRead) {
    Result<KnownEntries> missing = readKnownEntries("no-such-refs.bib");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "cannot open no-such-refs.bib: No such file or directory");

    Result<KnownEntries> folder = readKnownEntries(std::filesystem::temp_directory_path().string());
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.message().find("Is a directory"), std::string::npos) << folder.message();
}

TEST(KnownEntries, InputThatEndsTheParserFailsWithoutEndingTheProgram) {
    // btparse exits on an entry with more fields than its stack holds and
    // aborts on a NUL byte; neither may reach this process.
    std::string many = "@misc{ok, title = {fine}}\n\n@misc{big,\n";
    for (int i = 0; i < 5000; ++i) many += "  f" + std::to_string(i) + " = {x},\n";
    many += "}\n";
    BibFile manyFields("many.bib", many);
    testing::internal::CaptureStderr();
    Result<KnownEntries> overflow = readKnownEntries(manyFields.path());
    std::string leaked = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(overflow.ok());
    EXPECT_EQ(overflow.message().rfind(manyFields.path() + ":3: the BibTeX parser ", 0), 0u) << overflow.message();
    EXPECT_EQ(leaked, "");

    // The length is passed because a string built from the bare literal would end at the first
    // NUL.
    BibFile nul("nul.bib", std::string("@misc{a,\n  title = {x\0y}}\n", 27));
    Result<KnownEntries> withNul = readKnownEntries(nul.path());
    ASSERT_FALSE(withNul.ok());
    EXPECT_EQ(withNul.message(), nul.path() + ":2: a NUL byte, which BibTeX text cannot hold");

    // The next file reads as if nothing had happened.
    BibFile fine("fine.bib", "@misc{after, doi = {10.1/x}}\n");
    Result<KnownEntries> after = readKnownEntries(fine.path());
    ASSERT_TRUE(after.ok()) << after.message();
    EXPECT_EQ(after->keys, std::vector<std::string>{"after"});
}

TEST(KnownEntries, ParsesTextInMemoryUnderTheNameGiven) {
    // No file of this name is written; the name just has to appear at the start of the message
    // below.
    Result<KnownEntries> entries = parseKnownEntries("@misc{k, url = {u}}", "shown.bib");
    ASSERT_TRUE(entries.ok()) << entries.message();
    EXPECT_EQ(entries->urls, std::vector<std::string>{"u"});
    Result<KnownEntries> broken = parseKnownEntries("@misc{k, url = }", "shown.bib");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.message().rfind("shown.bib:1: ", 0), 0u) << broken.message();
}

}  // namespace
}  // namespace feedbib::bibtex
