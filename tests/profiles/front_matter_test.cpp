/*
 * Runs isFrontMatter over a table of titles and expected answers, to pin down where an issue's own
 * pages end and real works begin. Many refused titles are near misses of accepted ones, so
 * loosening or tightening the match should fail on a named title.
 */
#include "profiles/front_matter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace feedbib::profiles {
namespace {

TEST(FrontMatter, TheIssuesOwnPagesAreNoWorks) {
    // What follows a known heading decides the answer: "Masthead 3" is front matter, "Masthead 3
    // and more" is not. A colon is not enough for a cover, as "Cover: An invented sunset" stays a
    // work, while "Call for Papers: Invented Materials" is accepted with free words after it. An
    // empty title counts as a work.
    const std::pair<std::string, bool> cases[] = {
        {"Editorial Board", true},
        {"Issue Information", true},
        {"Masthead", true},
        {"Graphical abstract TOC", true},
        {"Cover", true},
        {"Table of Contents", true},
        {"Front Matter", true},
        // Any letter case, blanks around it, an issue's number after it.
        {"EDITORIAL BOARD", true},
        {"issue information", true},
        {"  Masthead\u00a0", true},
        {"Masthead 3", true},
        {"Cover, Issue 12", true},
        {"Editorial Board (Vol. 41, No. 2)", true},
        {"Table of Contents: Volume 7, Number 1", true},
        {"Front matter 12/2024", true},
        {"Issue Information \u2013 No. 4", true},
        {"Graphical Abstract TOC #3", true},
        {"Graphical Abstract TOC cont\u2019d", true},
        {"Graphical Abstract TOC cont'd", true},
        {"Contents Continued", true},
        {"Contents", true},
        {"Cover Picture: (Invented Chim. Acta 2/2021)", true},
        {"Cover Picture", true},
        {"In this issue", true},
        {"Articles of Significant Interest in This Issue", true},
        {"Call for Papers: Invented Materials", true},
        {"Contents of invented soils", false},
        {"Contentsless invented data", false},
        {"In this issue of invented studies we ask", false},
        {"Graphical Abstract TOC continuedness", false},
        {"Cover Pictures of the year", false},
        {"Call for Papers and the invented review", false},
        // Works, and titles that only start like front matter.
        {"Correction", false},
        {"Erratum: An invented census", false},
        {"Retraction: A green crystal", false},
        {"Coverage of invented soils", false},
        {"Cover: An invented sunset", false},
        {"Cover story of the year", false},
        {"Editorial", false},
        {"Editorial Board members of the year", false},
        {"Masthead 3 and more", false},
        {"Mastheads", false},
        {"", false},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each failing title.
    for (const auto& [title, front] : cases) EXPECT_EQ(isFrontMatter(title), front) << title;
}

}  // namespace
}  // namespace feedbib::profiles
