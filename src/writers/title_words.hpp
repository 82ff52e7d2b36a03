// The words of a title whose letter case every format protects from a
// style's case change, read from the title's runs as a writer has them
// (after fitting, which may change their bytes): the record folder's
// reading of the title's case over the runs' joined text. Private to the
// writers; relies on the record folder and on the Unicode letter
// categories of the text folder.
#pragma once

#include "record/citation.hpp"
#include "record/title_case.hpp"

#include <string_view>

namespace feedbib::writers {

// The kept words of the title's runs, by offset in their joined text.
record::KeptTitleWords keptWordsOf(const record::StyledText& title, const record::StyledText& abstract,
                                   record::TitleCaseRule rule);

// True when the UTF-8 text holds an upper-case or title-case letter.
bool holdsCapitalLetter(std::string_view text);

}  // namespace feedbib::writers
