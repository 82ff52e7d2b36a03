// Fuzz target: rewriting PubMed author lists. For valid UTF-8 it checks
// what holds for every input: the result is valid UTF-8; a list without a
// blank character comes back unchanged; every ", " separator gives a
// " and "; and apart from blanks and the characters the rule itself adds
// (",", ".", "a", "n", "d"), every character of the input appears in the
// result exactly as often.
#include "record_checks.hpp"

#include "convert/pubmed_authors.hpp"
#include "text/text.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>

namespace {

using feedbib::fuzz::require;
namespace text = feedbib::text;

std::size_t countSeparators(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = text.find(", "); pos != std::string_view::npos; pos = text.find(", ", pos + 2)) ++count;
    return count;
}

std::size_t countOverlapping(std::string_view text, std::string_view word) {
    std::size_t count = 0;
    for (std::size_t pos = text.find(word); pos != std::string_view::npos; pos = text.find(word, pos + 1)) ++count;
    return count;
}

// How often each code point that the rule neither drops nor adds occurs.
std::map<char32_t, std::size_t> keptCharacters(std::string_view text) {
    std::map<char32_t, std::size_t> counts;
    for (std::size_t pos = 0; pos < text.size();) {
        text::CodePoint cp = text::decodeAt(text, pos);
        pos += cp.length;
        if (text::isBlank(cp.value)) continue;
        if (cp.value == U',' || cp.value == U'.' || cp.value == U'a' || cp.value == U'n' || cp.value == U'd') continue;
        ++counts[cp.value];
    }
    return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view authors(reinterpret_cast<const char*>(data), size);
    try {
        std::string result = feedbib::reformatPubMedAuthors(authors);
        if (!text::isValidUtf8(authors)) return 0;
        require(text::isValidUtf8(result), "valid UTF-8 gives a result that is not valid UTF-8");
        if (text::findBlank(authors).pos == text::npos)
            require(result == authors, "a list without a blank character is changed");
        require(countOverlapping(result, " and ") >= countSeparators(authors), "a separator gives no \" and \"");
        require(keptCharacters(result) == keptCharacters(authors), "characters are lost or invented");
    } catch (const std::exception& failure) {
        require(false, std::string("exception while rewriting authors: ") + failure.what());
    }
    return 0;
}
