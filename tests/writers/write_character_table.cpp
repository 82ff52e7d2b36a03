// Writes every character of the Unicode blocks a feed's text draws on as
// the LaTeX that citation mode writes for it, into two documents:
//   write_character_table T1.tex UNICODE.tex
// T1.tex holds each character whose LaTeX is ASCII, for pdflatex with
// \usepackage[T1]{fontenc}; UNICODE.tex holds the ones left in UTF-8, for
// LuaLaTeX with fontspec. Fails when a character of a Latin-script block
// (Latin-1, Latin Extended-A and Additional, the spaces and punctuation,
// the superscripts and subscripts, the ligatures and the fullwidth forms of
// ASCII) is left in UTF-8: those must all compile with pdflatex.
#include "writers/latex_text.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <cstdio>
#include <fstream>
#include <utf8proc.h>
#include <string>
#include <vector>

namespace {

struct Block {
    char32_t first;
    char32_t last;
    bool latin;  // every character must be written in ASCII
};

constexpr Block blocks[] = {
    {0x00A0, 0x00FF, true},   {0x0100, 0x017F, true},   {0x0180, 0x024F, false}, {0x0250, 0x02FF, false},
    {0x0300, 0x036F, false},  {0x0370, 0x03FF, false},  {0x0400, 0x04FF, false}, {0x1E00, 0x1EFF, true},
    {0x2000, 0x206F, true},   {0x2070, 0x209F, true},   {0x20A0, 0x20CF, false}, {0x2100, 0x214F, false},
    {0x2150, 0x218F, false},  {0x2190, 0x21FF, false},  {0x2200, 0x22FF, false}, {0x2300, 0x23FF, false},
    {0x25A0, 0x25FF, false},  {0x2600, 0x26FF, false},  {0x27E0, 0x27FF, false}, {0x2A00, 0x2AFF, false},
    {0xFB00, 0xFB06, true},   {0xFF01, 0xFF5E, true},   {0x1D400, 0x1D7FF, false},
};

// Rare signs of the Latin-script blocks that LaTeX's Latin fonts have no
// form for: they stay UTF-8.
constexpr char32_t leftInUtf8[] = {0x1E9F, 0x203F, 0x2040, 0x2041, 0x2042, 0x204A, 0x204B, 0x204C, 0x204D,
                                   0x2050, 0x2051, 0x2054, 0x2055, 0x2056, 0x2058, 0x2059, 0x205A, 0x205B,
                                   0x205C, 0x205D, 0x205E, 0x2094};

bool mayStayUtf8(char32_t c) {
    for (char32_t sign : leftInUtf8)
        if (sign == c) return true;
    return false;
}

bool isAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Unassigned code points, private use and controls are no text.
bool isText(char32_t c) {
    utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    return category != UTF8PROC_CATEGORY_CN && category != UTF8PROC_CATEGORY_CO && category != UTF8PROC_CATEGORY_CC &&
           category != UTF8PROC_CATEGORY_CS;
}

std::string hex(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s T1.tex UNICODE.tex\n", argv[0]);
        return 2;
    }
    std::ofstream t1(argv[1]);
    std::ofstream unicode(argv[2]);
    t1 << "\\documentclass{article}\n\\usepackage[T1]{fontenc}\n\\begin{document}\n";
    unicode << "\\documentclass{article}\n\\usepackage{fontspec}\n\\setmainfont{DejaVu Serif}\n\\begin{document}\n";
    int failures = 0;
    int inT1 = 0;
    int inUnicode = 0;
    for (const Block& block : blocks) {
        for (char32_t c = block.first; c <= block.last; ++c) {
            std::string utf8;
            // A combining mark is tried on a letter, as it comes in text.
            if (feedbib::text::isCombiningMark(c)) utf8 += 'a';
            feedbib::text::appendUtf8(utf8, c);
            if (!isText(c)) continue;
            std::string written = feedbib::writers::latexText("x" + utf8 + "x");
            std::string line = hex(c) + " " + written + "\\par\n";
            if (isAscii(written)) {
                t1 << line;
                ++inT1;
            } else {
                unicode << line;
                ++inUnicode;
                if (block.latin && !mayStayUtf8(c)) {
                    std::fprintf(stderr, "%s is left in UTF-8: %s\n", hex(c).c_str(), written.c_str());
                    ++failures;
                }
            }
        }
    }
    t1 << "\\end{document}\n";
    unicode << "\\end{document}\n";
    std::printf("%d characters written in ASCII, %d left in UTF-8\n", inT1, inUnicode);
    return failures == 0 && t1 && unicode ? 0 : 1;
}
