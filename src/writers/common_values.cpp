#include "common_values.hpp"

#include <cstdio>

namespace feedbib::writers {

WorkKind workKind(const record::Citation& citation) {
    switch (citation.kind) {
        case record::WorkKind::fromFields: break;
        case record::WorkKind::article: return WorkKind::article;
        case record::WorkKind::preprint: return WorkKind::preprint;
        case record::WorkKind::proceedingsPaper: return WorkKind::proceedingsPaper;
        case record::WorkKind::bookChapter: return WorkKind::bookChapter;
        case record::WorkKind::other: return WorkKind::other;
    }
    if (citation.isArticle()) return WorkKind::article;
    if (!citation.eprint.empty()) return WorkKind::preprint;
    return WorkKind::other;
}

std::string isoDate(const record::Citation& citation) {
    if (citation.year <= 0 || citation.year > 9999) return {};
    char buffer[16];
    if (citation.month < 1 || citation.month > 12)
        std::snprintf(buffer, sizeof buffer, "%04d", citation.year);
    else if (citation.day < 1 || citation.day > 31)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d", citation.year, citation.month);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", citation.year, citation.month, citation.day);
    return buffer;
}

}  // namespace feedbib::writers
