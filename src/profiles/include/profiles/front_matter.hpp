// Items of a journal's feed that are the front matter, not works:
// its editorial board, masthead, cover, table of contents. They give no
// entry. Corrections, errata and retractions are works, and are not among
// them. Internal to citation mode; relies on the text scanning steps of
// the record.
#pragma once

#include <string_view>

namespace feedbib::profiles {

// True when the title (its plain words) is one of the front matter's:
// "Editorial Board", "Issue Information", "Masthead", "Graphical abstract
// TOC", "Cover", "Table of Contents", "Front Matter", in any letter case,
// alone or with an issue's number after it ("Cover 12", "Masthead, Issue
// 3", "Editorial Board (Vol. 41, No. 2)"), or "continued" after it
// ("Contents Continued", "Graphical Abstract TOC cont'd"); "Contents", "In
// This Issue", "Articles of Significant Interest in This Issue" and "Issue
// Highlights" so too; and "Cover Picture" or "Call for Papers" with
// anything after a colon or a parenthesis.
bool isFrontMatter(std::string_view title);

}  // namespace feedbib::profiles
