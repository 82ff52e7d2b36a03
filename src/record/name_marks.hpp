// What an author element carries besides the names: footnote and
// affiliation marks, and TeX's way of writing accents. Private to the
// record; relies on the Unicode operations of the text folder.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::record {

// The text of an author element as names are read from it:
// - footnote and affiliation marks go wherever they stand
//   (`† ‡ § ¶ ‖ ∥ || * # □ ■ ○ ● ◆ ▽ + ×`, and a `Δ` that is no letter of a
//   Greek word), and so do the digits and superscripts that end a word or
//   stand alone ("Example1", "Jones2,3", "Smithᵃ", "Jane Doe 1");
// - TeX accents and letters are the characters they write (`Andr\'e`,
//   `{\"o}`, `\c{c}`, `\ss`), composed where Unicode has a precomposed form;
//   a backslash that writes nothing known stays;
// - an en dash between two letters is a hyphen ("Jambon–Puillet").
// Blanks are left as they are; the readings after this trim and split.
// Gives the text itself when none of this changes it (most names), else
// `changed`, which then holds the result.
std::string_view withoutNameMarks(std::string_view text, std::string& changed);

}  // namespace feedbib::record
