// Author names as feeds write them, read into persons: one element may hold
// one person or a list, in the "Family, Given", "Given Family" and PubMed
// "Family GI" forms, with particles, suffixes and groups. Relies only on
// the citation record.
#pragma once

#include "record/citation.hpp"

#include <string_view>
#include <vector>

namespace feedbib::record {

// The persons one element's text names, in order; none for an empty text.
// The text is already trimmed, its white space collapsed and its character
// references decoded.
// A text that is UTF-8 read as Latin-1 as a whole ("JosÃ© RaÃºl Romero")
// is read as it was written first.
std::vector<Person> parsePersons(std::string_view text);

// The persons of an RSS `author` element: "jdoe@example.org (Jane Doe)"
// gives Jane Doe, a bare address gives nobody, anything else is read as
// parsePersons reads it.
std::vector<Person> parseRssAuthor(std::string_view text);

// Where the other persons' family names are in mixed case, a family name
// in capitals and the given names beside it are written as a cataloguer
// writes them: "LAPALU, N." gives "Lapalu, N.", "MASAHIRO RIKUKAWA"
// "Rikukawa, Masahiro"; particles go in small letters, "Mc" and "O'"
// keep the capital after them. Words of letters beyond ASCII stay.
void writeCapitalNamesInMixedCase(std::vector<Person>& persons);

}  // namespace feedbib::record
