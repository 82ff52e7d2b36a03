#include "common_values.hpp"


namespace feedbib::writers {

WorkKind workKind(const record::Citation& citation) {
    if (citation.kind != WorkKind::fromFields) return citation.kind;
    if (citation.isArticle()) return WorkKind::article;
    if (!citation.eprint.empty()) return WorkKind::preprint;
    return WorkKind::other;
}

std::string isoDate(const record::Citation& citation) {
    if (citation.year <= 0 || citation.year > 9999) return {};
    auto digits = [](std::string& out, int value, int count) {
        char text[4];
        for (int i = count - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
        out.append(text, static_cast<std::size_t>(count));
    };
    std::string out;
    digits(out, citation.year, 4);
    if (citation.month < 1 || citation.month > 12) return out;
    out += '-';
    digits(out, citation.month, 2);
    if (citation.day < 1 || citation.day > 31) return out;
    out += '-';
    digits(out, citation.day, 2);
    return out;
}

}  // namespace feedbib::writers
