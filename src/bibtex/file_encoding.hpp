// The bytes of a .bib file as UTF-8 text. bibtex reads bytes and leaves
// their meaning to TeX; the files it is given are UTF-8 or, older ones,
// Latin-1, and are read here as whichever of the two they are. Relies on
// the UTF-8 operations of the text folder.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace feedbib::bibtex {

struct FileText {
    std::string_view utf8;  // the text in UTF-8, a leading byte order mark left out
    bool latin1 = false;    // the bytes were not UTF-8 and were read as Latin-1
    int firstNonUtf8 = 0;   // then: the line of the first byte that is not UTF-8
    std::string converted;  // then: the text `utf8` shows
};

// On success, the text: the bytes themselves when they are UTF-8 (which
// must outlive it), else each byte read as the Latin-1 character of its
// value. On failure, why
// the bytes are no text of either encoding, named as `shownName` and the
// line: a NUL byte ("refs.bib:2: a NUL byte, which BibTeX text cannot
// hold"), or, in bytes that are not UTF-8, a byte from 0x80 to 0x9F, which
// Latin-1 leaves to control codes and which text in another encoding
// (Windows-1252, say) holds ("refs.bib:3: neither UTF-8 nor Latin-1 (byte
// 0x93); save it as UTF-8").
Result<FileText> fileTextOf(std::string_view bytes, std::string_view shownName);

}  // namespace feedbib::bibtex
