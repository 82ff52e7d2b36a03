/*
 * Checks the text that appendField adds to a record for one field: the name, with link turned into
 * url, then the trimmed value in braces. A table covers trimming and renaming, and the other tests
 * cover what depends on the name or on PubMed mode.
 */
#include "convert/field_rules.hpp"

#include <gtest/gtest.h>

namespace feedbib {
namespace {

struct FieldCase {
    const char* name;
    const char* text;
    const char* expected;
};

// Starts from an empty record, so the result is exactly what one call appends.
std::string field(const char* name, const char* text, bool isPubMed = false) {
    std::string record;
    appendField(record, name, text, isPubMed);
    return record;
}

TEST(AppendField, TrimsAndRenamesAsTheRulesSay) {
    // Trimming takes spaces, tabs and no-break spaces but stops at a line break: "\tA \n " loses
    // the tab and the last space and becomes "A \n". Braces and backslashes pass unescaped,
    // balanced or not. The name link is renamed in any letter case, but it must be the whole name,
    // so links and atom:link stay.
    const FieldCase cases[] = {
        {"title", "Dark matter found", "title = {Dark matter found}"},
        {"title", "  Dark matter  ", "title = {Dark matter}"},
        {"title", "\n  Dark matter\n", "title = {\n  Dark matter\n}"},
        {"title", "\tA \n ", "title = {A \n}"},
        {"title", " \t \t ", "title = {}"},
        {"title", "\xC2\xA0No-break\xC2\xA0", "title = {No-break}"},
        {"enclosure", "", "enclosure = {}"},
        {"title", "a {b} \\c", "title = {a {b} \\c}"},
        {"title", "unbalanced { brace", "title = {unbalanced { brace}"},
        {"title", "100% \"quoted\" & more", "title = {100% \"quoted\" & more}"},
        {"link", " /articles/17 ", "url = {/articles/17}"},
        {"LINK", "x", "url = {x}"},
        {"Link", "x", "url = {x}"},
        {"url", "x", "url = {x}"},
        {"links", " x ", "links = {x}"},
        {"atom:link", "x", "atom:link = {x}"},
        {"dc:creator", " Smith JA ", "dc:creator = {Smith JA}"},
        {"content:encoded", "<p>x</p>", "content:encoded = {<p>x</p>}"},
        {"pubDate", "Mon, 01 Jan 2024", "pubDate = {Mon, 01 Jan 2024}"},
        {"t\xC3\xADtulo", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", "t\xC3\xADtulo = {caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80}"},
        {"author", " Smith JA, Doe B ", "author = {Smith JA, Doe B}"},
    };
    for (const FieldCase& c : cases) EXPECT_EQ(field(c.name, c.text), c.expected) << c.name << " / " << c.text;
}

TEST(AppendField, AppendsToWhatTheRecordHolds) {
    std::string record = "@article{FixMe,\n";
    appendField(record, "title", "A", false);
    // Nothing is added after the closing brace, so the comma and line break between fields are
    // left to the caller.
    EXPECT_EQ(record, "@article{FixMe,\ntitle = {A}");
}

TEST(AppendField, AuthorIsRewrittenOnlyInPubMedModeAndNeverForLink) {
    EXPECT_EQ(field("author", "Smith JA", false), "author = {Smith JA}");
    // Here and in the next line it is enough that the value changes; the exact initials are not
    // compared.
    EXPECT_NE(field("author", "Smith JA", true), "author = {Smith JA}");
    EXPECT_NE(field("AUTHOR", "Smith JA", true), "AUTHOR = {Smith JA}");
    EXPECT_EQ(field("link", "Smith JA", true), "url = {Smith JA}");
    EXPECT_EQ(field("dc:creator", "Smith JA", true), "dc:creator = {Smith JA}");
}

TEST(AppendField, DescriptionIsReadAsHtmlUnderItsOwnName) {
    EXPECT_EQ(field("description", "<p>Dark <b>matter</b></p>"), "description = {Dark matter}");
    // The name is matched in any letter case but written as it was given.
    EXPECT_EQ(field("Description", " <i>A</i> &amp; B "), "Description = {A & B}");
    // A link is never read as HTML.
    EXPECT_EQ(field("link", "<b>x</b>"), "url = {<b>x</b>}");
}

}  // namespace
}  // namespace feedbib
