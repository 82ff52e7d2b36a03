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

#include "record/citation.hpp"
#include "text/styled_text.hpp"
#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::writers {

text::StyledText fitForLatinFonts(const text::StyledText& runs);

// Runs whose whole text is UTF-8 read as Latin-1 ("RamÃ­rez"), as they were
// written ("Ramírez"), each run's part decoded; nothing when the runs are
// not such. Both fittings start with it.
std::optional<text::StyledText> undoneLatin1Reading(const text::StyledText& runs);

// True when fitForLatinFonts gives the runs as they are, found without a
// copy; most titles and names are such.
bool fitsLatinFonts(const text::StyledText& runs);

// The same for one run of plain text.
bool fitsLatinFonts(std::string_view text);

// True when fitForLatinFonts keeps a character beyond ASCII, as
// text::decodeAt gives it, as it is and fits no word around it: text of
// ASCII and such characters fits. Bytes that are not UTF-8 are not kept.
bool keptForLatinFonts(text::CodePoint cp);

// The same for a character that the LaTeX character table lacks, with its
// canonical decomposition.
bool keptForLatinFonts(text::CodePoint cp, const text::Decomposition& parts);

// A person as every format writes them: when the name is in Latin script,
// each lone letter of another script in it, Greek included, that has a
// Latin twin is the twin ("Kh. М. Bobakulov" with a Cyrillic "М", "Leϊla"
// with a Greek "ϊ"); the name's script decides, not the word's. A group's
// name, or one in another script, is as it was: then nothing is given.
std::optional<record::Person> inNameScript(const record::Person& person);

// For the formats that hold Unicode as it is (CSL JSON, RIS), only what
// stands for other characters by mistake or by typography: wide spaces
// become blanks, format characters go (a joiner between letters of a
// script that shapes them stays), ligatures, fullwidth and halfwidth forms
// become their NFKC text, superscript and subscript forms runs of that
// style, and a letter of another script inside a Latin word its Latin
// twin. Every other character stays, accented letters and typographic
// signs (the ellipsis, primes, modifier letters) included.
text::StyledText fitForUnicode(const text::StyledText& runs);

// The same for a plain value: a superscript or subscript form is its text.
std::string fitForUnicode(std::string_view text);

// True when fitForUnicode gives the runs, or the value, as they are, found
// without a copy; most text is such.
bool fitsUnicode(const text::StyledText& runs);
bool fitsUnicode(std::string_view text);

// True when fitForUnicode keeps a character beyond ASCII, as
// text::decodeAt gives it, as it is and fits no word around it.
bool keptForUnicode(text::CodePoint cp);

}  // namespace feedbib::writers
