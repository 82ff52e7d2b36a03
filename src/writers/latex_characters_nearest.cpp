// The signs that LaTeX's Latin fonts and textcomp have no form for, each
// with the form of the sign that looks and reads nearest to it (and the
// Latin phi, drawn with a straight stroke as TeX's \phi is): filled
// shapes a bullet, open ones an open bullet or circle, stars the math
// star, check marks a surd, crosses the times sign, heavy arrows the
// arrow. Sorted by code point.
#include "latex_characters.hpp"

#include <algorithm>
#include <iterator>

namespace feedbib::writers {

namespace {

constexpr LatexCharacter nearest[] = {
    {0x0278, "{$\\phi$}"},
    {0x2024, "."},
    {0x2025, ".."},
    {0x2042, "***"},
    {0x2051, "**"},
    {0x21C4, "{$\\rightleftharpoons$}"},
    {0x21C6, "{$\\rightleftharpoons$}"},
    {0x21CB, "{$\\rightleftharpoons$}"},
    {0x220E, "{\\textbullet}"},
    {0x2266, "{$\\leq$}"},
    {0x2267, "{$\\geq$}"},
    {0x2272, "{$\\stackrel{<}{\\sim}$}"},
    {0x2273, "{$\\stackrel{>}{\\sim}$}"},
    {0x25A0, "{\\textbullet}"},
    {0x25A1, "{\\textopenbullet}"},
    {0x25AA, "{\\textbullet}"},
    {0x25AB, "{\\textopenbullet}"},
    {0x25AC, "{\\textbullet}"},
    {0x25B2, "{$\\bigtriangleup$}"},
    {0x25B4, "{$\\bigtriangleup$}"},
    {0x25B5, "{$\\bigtriangleup$}"},
    {0x25B6, "{$\\triangleright$}"},
    {0x25B8, "{$\\triangleright$}"},
    {0x25B9, "{$\\triangleright$}"},
    {0x25BA, "{$\\triangleright$}"},
    {0x25BC, "{$\\bigtriangledown$}"},
    {0x25BE, "{$\\bigtriangledown$}"},
    {0x25BF, "{$\\bigtriangledown$}"},
    {0x25C0, "{$\\triangleleft$}"},
    {0x25C2, "{$\\triangleleft$}"},
    {0x25C3, "{$\\triangleleft$}"},
    {0x25C4, "{$\\triangleleft$}"},
    {0x25C6, "{$\\diamond$}"},
    {0x25C7, "{$\\diamond$}"},
    {0x25CA, "{$\\diamond$}"},
    {0x25CB, "{\\textopenbullet}"},
    {0x25CF, "{\\textbullet}"},
    {0x25FB, "{\\textopenbullet}"},
    {0x25FC, "{\\textbullet}"},
    {0x25FD, "{\\textopenbullet}"},
    {0x25FE, "{\\textbullet}"},
    {0x2605, "{$\\star$}"},
    {0x2606, "{$\\star$}"},
    {0x2666, "{$\\diamondsuit$}"},
    {0x26AA, "{\\textopenbullet}"},
    {0x26AB, "{\\textbullet}"},
    {0x2713, "{$\\surd$}"},
    {0x2714, "{$\\surd$}"},
    {0x2715, "{$\\times$}"},
    {0x2716, "{$\\times$}"},
    {0x2717, "{$\\times$}"},
    {0x2718, "{$\\times$}"},
    {0x2794, "{$\\rightarrow$}"},
    {0x2798, "{$\\searrow$}"},
    {0x2799, "{$\\rightarrow$}"},
    {0x279A, "{$\\nearrow$}"},
    {0x279C, "{$\\rightarrow$}"},
    {0x279D, "{$\\rightarrow$}"},
    {0x279E, "{$\\rightarrow$}"},
    {0x27A1, "{$\\rightarrow$}"},
    {0x2981, "{\\textbullet}"},
    {0x29E7, "{\\textdaggerdbl}"},
    {0x29EB, "{$\\diamond$}"},
    {0x2B05, "{$\\leftarrow$}"},
    {0x2B06, "{$\\uparrow$}"},
    {0x2B07, "{$\\downarrow$}"},
    {0x2B1B, "{\\textbullet}"},
    {0x2B1C, "{\\textopenbullet}"},
    {0x2E31, "{$\\cdot$}"},
};

constexpr bool isSorted() {
    for (std::size_t i = 1; i < std::size(nearest); ++i)
        if (nearest[i - 1].code >= nearest[i].code) return false;
    return true;
}
static_assert(isSorted(), "the nearest forms must be sorted by code point, without repeats");

}  // namespace

std::string_view nearestLatexForm(char32_t code) {
    auto found = std::lower_bound(std::begin(nearest), std::end(nearest), code,
                                  [](const LatexCharacter& entry, char32_t c) { return entry.code < c; });
    return found != std::end(nearest) && found->code == code ? found->latex : std::string_view();
}

}  // namespace feedbib::writers
