/*
 * Holds back each run of white space until another character follows, so leading and trailing runs
 * leave no blank.
 */
#include "text/white_space.hpp"

namespace feedbib::text {

std::string collapsedWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (char c : text) {
        if (isAsciiWhiteSpace(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace feedbib::text
