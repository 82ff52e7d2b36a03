/*
 * Tables of input and expected text pin down how a diagnostic is built: oneLine makes outside text
 * printable on a single line, aboutSubject moves the subject to the front of a reason, and
 * messageLine adds the program's name and the line end.
 */
#include "message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib {
namespace {

TEST(OneLine, ShowsAnyOutsideTextOnOneLineWithoutItsControls) {
    // CR, LF and tab each become one blank, so "a\r\nb" gets two; other controls are spelled out
    // as escapes, and the lone byte E9, which is not UTF-8, becomes U+FFFD. The explicit length 9
    // keeps the text past its NUL. Literals are split where a following digit or letter would be
    // read as part of the hex escape.
    const std::pair<std::string, std::string> cases[] = {
        {"refs.bib", "refs.bib"},
        {"r\n.bib", "r .bib"},
        {"a\r\nb\tc", "a  b c"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9", "caf\xEF\xBF\xBD"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
        {"del\x7f", "del\\x7F"},
        // C1 controls (a CSI on some terminals) and the Unicode line breaks.
        {"csi\xC2\x9B" "2J", "csi\\u{009B}2J"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a b c"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(oneLine(text), shown) << text;
}

TEST(AboutSubject, NamesTheSubjectOnceAtTheStart) {
    const struct {
        std::string subject, why;
        // The name the reason uses where it differs from the subject, or empty where they agree.
        // With "/home/u/feed.xml" here, that path is cut from the reason and "feed.xml: " is put
        // in front.
        std::string namedAs;
        std::string about;
    } cases[] = {
        {"refs.bib", "cannot open refs.bib: No such file or directory", "",
         "refs.bib: cannot open: No such file or directory"},
        {"refs.bib", "refs.bib:12: syntax error", "", "refs.bib:12: syntax error"},
        {"refs.bib", "refs.bib is larger than 1K (--max-size)", "", "refs.bib: larger than 1K (--max-size)"},
        {"refs.bib", "refs.bib changed while feedbib ran", "", "refs.bib: changed while feedbib ran"},
        {"feed.xml", "cannot open /home/u/feed.xml: Permission denied", "/home/u/feed.xml",
         "feed.xml: cannot open: Permission denied"},
        {"feed.xml", "line 1, column 3: expected '>'", "/home/u/feed.xml", "feed.xml: line 1, column 3: expected '>'"},
        {"https://example.org/a.rss", "the server answered with HTTP status 404", "",
         "https://example.org/a.rss: the server answered with HTTP status 404"},
        // A name elsewhere in the words is theirs.
        {"a", "cannot open b: a: is a folder", "", "a: cannot open b: a: is a folder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(aboutSubject(c.subject, c.why, {c.namedAs}), c.about) << c.why;
}

TEST(MessageLine, StartsWithTheProgramAndEndsTheLine) {
    // The line feed inside the text becomes a blank, so outside text cannot start a second line
    // that looks like the program's own.
    EXPECT_EQ(messageLine("unknown option --x\nfeedbib: forged"), "feedbib: unknown option --x feedbib: forged\n");
}

}  // namespace
}  // namespace feedbib
