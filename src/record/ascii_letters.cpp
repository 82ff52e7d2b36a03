/*
 * Maps single code points to ASCII spellings by binary search in a constant table. Key folding
 * asks here first and, on an empty result, goes on to decompose the character and ask again with
 * its base. Spellings keep their letter case; the key code lowers it, so "AE" ends up as "ae".
 */
#include "ascii_letters.hpp"

#include <algorithm>
#include <iterator>

namespace feedbib::record {

namespace {
// Sorted by code point.
constexpr AsciiLetters letters[] = {
    {0x00B5, "mu"},
    {0x00C5, "A"},
    {0x00C6, "AE"},
    {0x00D0, "D"},
    {0x00D8, "O"},
    {0x00DE, "TH"},
    {0x00DF, "ss"},
    {0x00E5, "a"},
    {0x00E6, "ae"},
    {0x00F0, "d"},
    {0x00F8, "o"},
    {0x00FE, "th"},
    {0x0110, "D"},
    {0x0111, "d"},
    {0x0131, "i"},
    {0x0141, "L"},
    {0x0142, "l"},
    {0x014A, "NG"},
    {0x014B, "ng"},
    {0x0152, "OE"},
    {0x0153, "oe"},
    {0x0237, "j"},
    {0x0391, "Alpha"},
    {0x0392, "Beta"},
    {0x0393, "Gamma"},
    {0x0394, "Delta"},
    {0x0395, "Epsilon"},
    {0x0396, "Zeta"},
    {0x0397, "Eta"},
    {0x0398, "Theta"},
    {0x0399, "Iota"},
    {0x039A, "Kappa"},
    {0x039B, "Lambda"},
    {0x039C, "Mu"},
    {0x039D, "Nu"},
    {0x039E, "Xi"},
    {0x039F, "Omicron"},
    {0x03A0, "Pi"},
    {0x03A1, "Rho"},
    {0x03A3, "Sigma"},
    {0x03A4, "Tau"},
    {0x03A5, "Upsilon"},
    {0x03A6, "Phi"},
    {0x03A7, "Chi"},
    {0x03A8, "Psi"},
    {0x03A9, "Omega"},
    {0x03B1, "alpha"},
    {0x03B2, "beta"},
    {0x03B3, "gamma"},
    {0x03B4, "delta"},
    {0x03B5, "epsilon"},
    {0x03B6, "zeta"},
    {0x03B7, "eta"},
    {0x03B8, "theta"},
    {0x03B9, "iota"},
    {0x03BA, "kappa"},
    {0x03BB, "lambda"},
    {0x03BC, "mu"},
    {0x03BD, "nu"},
    {0x03BE, "xi"},
    {0x03BF, "omicron"},
    {0x03C0, "pi"},
    {0x03C1, "rho"},
    {0x03C2, "sigma"},
    {0x03C3, "sigma"},
    {0x03C4, "tau"},
    {0x03C5, "upsilon"},
    {0x03C6, "phi"},
    {0x03C7, "chi"},
    {0x03C8, "psi"},
    {0x03C9, "omega"},
    {0x03D1, "theta"},
    {0x03D5, "phi"},
    {0x03D6, "pi"},
    {0x03F1, "rho"},
    {0x03F5, "epsilon"},
    {0x1E9E, "SS"},
};
}  // namespace

// The view points into a string literal of the table, so it stays valid for the whole run.
std::string_view findAsciiLetters(char32_t code) {
    // The search needs the table in strictly ascending order: a new entry put out of place could
    // make itself or others impossible to find.
    auto found = std::lower_bound(std::begin(letters), std::end(letters), code,
                                  [](const AsciiLetters& entry, char32_t c) { return entry.code < c; });
    // The search stops at the first entry not below the code, which may be a different character:
    // 0x00E9 stops at 0x00F0 and must give empty. The end test comes first because a code above
    // 0x1E9E has no entry to read.
    return found != std::end(letters) && found->code == code ? found->ascii : std::string_view();
}

}  // namespace feedbib::record
