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
std::vector<Person> parsePersons(std::string_view text);

// The persons of an RSS `author` element: "jdoe@example.org (Jane Doe)"
// gives Jane Doe, a bare address gives nobody, anything else is read as
// parsePersons reads it.
std::vector<Person> parseRssAuthor(std::string_view text);

}  // namespace feedbib::record
