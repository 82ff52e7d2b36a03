#include "convert/pubmed_authors.hpp"

#include "text/text.hpp"

namespace feedbib {

namespace {

constexpr std::string_view separator = ", ";

// One author: the surname before the first blank, ", ", then every later
// character (a blank included) as an initial followed by ". ". An author
// without a blank is kept as it is.
void appendName(std::string& out, std::string_view author) {
    text::Found blank = text::findBlank(author);
    if (blank.pos == text::npos) {
        out += author;
        return;
    }
    out += author.substr(0, blank.pos);
    out += separator;
    for (std::size_t pos = blank.pos + blank.length; pos < author.size();) {
        text::CodePoint cp = text::decodeAt(author, pos);
        out += author.substr(pos, cp.length);
        out += ". ";
        pos += cp.length;
    }
}

}  // namespace

std::string reformatPubMedAuthors(std::string_view authors) {
    std::string out;
    out.reserve(authors.size() * 2);
    std::size_t start = 0;
    for (;;) {
        std::size_t next = authors.find(separator, start);
        appendName(out, authors.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
        if (next == std::string_view::npos) return out;
        out += " and ";
        start = next + separator.size();
    }
}

}  // namespace feedbib
