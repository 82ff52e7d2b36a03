// Text made of the characters LaTeX's Latin fonts have, before it is
// written as LaTeX: Unicode's wide spaces become blanks, format characters
// (the soft hyphen, zero-width spaces and joiners, direction marks) go,
// compatibility forms become their NFKC text (a superscript or subscript
// form a run of that style), a letter of another script inside a Latin
// word becomes its Latin twin, and a Latin letter with no LaTeX form of its
// own and no accent to build it from becomes the ASCII letters that stand
// for it. Characters the LaTeX character table has a form for stay as they
// are. Relies on that table and on the Unicode operations of the text
// folder.
#pragma once

#include "html/styled_text.hpp"

namespace feedbib::writers {

html::StyledText fitForLatinFonts(const html::StyledText& runs);

}  // namespace feedbib::writers
