// Text values as feeds write them, made ready for the field rules: trimmed,
// each run of white space (line breaks included) one blank, and the HTML
// character references left in them decoded (some feeds escape their text
// twice, so "&amp;ndash;" arrives as "&ndash;"). Internal to citation mode;
// relies on the HTML reader for the references.
#pragma once

#include "text/styled_text.hpp"

#include <string>
#include <string_view>

namespace feedbib::reading {

// The text trimmed, its white space collapsed, its references decoded.
std::string cleanText(std::string_view raw);

// A URL or an identifier: trimmed, its white space collapsed, and "&amp;"
// (a feed that escapes twice) read as "&". No other reference is decoded:
// in "?a=1&not=2" nothing is one.
std::string cleanAddress(std::string_view raw);

// The text trimmed and its white space collapsed; nothing decoded.
std::string collapseWhiteSpace(std::string_view raw);

// True when collapseWhiteSpace gives the text as it is: no white space at
// either end, none inside but single blanks.
bool isCollapsed(std::string_view raw);

// True when cleanText and cleanAddress both give the text as it is: it is
// collapsed and holds no '&'.
bool needsNoCleaning(std::string_view raw);

// Text read from markup escaped twice ("&amp;lt;24 h" shows "&lt;24 h"):
// each character reference left in it, "&" and a name or number up to
// ";", read once more where it is one ("<24 h"); any other "&" stays.
std::string withReferencesRead(std::string_view text);

// The words of styled text, its styles dropped.
std::string plainText(const text::StyledText& text);

// The same words, without a copy when the text is one run: a view of that
// run, or of `joined`, which then holds the words of the runs. The view
// lasts as long as the text and `joined` do, unchanged.
std::string_view plainWords(const text::StyledText& text, std::string& joined);

// Text to be read as HTML without markup: no "<" in it can start a tag.
// Its references are still decoded.
std::string withoutMarkup(std::string_view text);

}  // namespace feedbib::reading
