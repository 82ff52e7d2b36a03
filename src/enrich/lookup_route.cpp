/*
 * Decides which registries to ask about a DOI, and in what order, and builds the addresses to ask
 * at. What differs between registries (own prefixes, route, batch size, list address) comes from
 * the registry table, so the functions here hold no case for a single registry. A citation gives
 * its DOI first, the DOI's prefix then picks the registries, and an address is built for the one
 * being asked.
 */
#include "enrich/lookup_route.hpp"

#include "registry_table.hpp"

#include "text/ascii.hpp"

#include <algorithm>

namespace feedbib::enrich {

std::string lookupDoi(const record::Citation& citation) {
    if (!citation.doi.empty()) return citation.doi;
    // An arXiv number is turned into the DOI that arXiv registers for it: "2101.00001" gives
    // "10.48550/arXiv.2101.00001".
    if (!citation.eprint.empty()) return "10.48550/arXiv." + citation.eprint;
    return {};
}

std::string doiPrefix(std::string_view doi) {
    // Without a slash, find() gives npos and the whole text is the prefix.
    std::string prefix(doi.substr(0, doi.find('/')));
    for (char& c : prefix) c = text::asciiLower(c);
    return prefix;
}

std::vector<Registry> registriesFor(std::string_view doi, std::optional<Registry> rememberedForPrefix) {
    const std::string prefix = doiPrefix(doi);
    std::vector<Registry> order;
    for (const RegistryRow& row : registryRows()) {
        // A registry asked by PMID cannot answer for a DOI, so it stays out of the order even when
        // it is the remembered one.
        if (row.byPmid) continue;
        const auto& own = row.ownPrefixes;
        // A registry's own prefix settles the matter: it is returned alone, and both the rows
        // gathered so far and the remembered registry are dropped.
        if (std::find(own.begin(), own.end(), prefix) != own.end()) return {row.registry};
        order.push_back(row.registry);
    }
    // The registry remembered for the prefix goes first, the others keep
    // their order.
    if (rememberedForPrefix) {
        auto remembered = std::find(order.begin(), order.end(), *rememberedForPrefix);
        // With C remembered, A, B, C becomes C, A, B.
        if (remembered != order.end()) std::rotate(order.begin(), remembered, remembered + 1);
    }
    return order;
}

std::string percentEncoded(std::string_view text, std::string_view keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || keep.find(c) != std::string_view::npos;
        if (unreserved) {
            out += c;
            continue;
        }
        // Through unsigned char, as a negative char would give an index outside `hex`. The byte
        // 0xE9 becomes "%E9".
        auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
    }
    return out;
}

std::string listAddress(Registry registry, std::string_view base, const std::vector<std::string>& dois,
                        std::string_view mailto) {
    return registryRow(registry).listAddress(base, dois, mailto, {});
}

std::size_t batchSize(Registry registry) { return registryRow(registry).batchSize; }

std::string workAddress(Registry registry, std::string_view base, std::string_view doi, std::string_view mailto) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    std::string address(base);
    address += registryRow(registry).workRoute;
    // A segment "." or ".." is encoded, so that no one on the way takes it
    // for the path's own and the registry sees the DOI as it is.
    const std::string encoded = percentEncoded(doi, "/");
    std::size_t start = 0;
    while (start <= encoded.size()) {
        std::size_t end = encoded.find('/', start);
        if (end == std::string::npos) end = encoded.size();
        std::string_view segment = std::string_view(encoded).substr(start, end - start);
        if (segment == ".")
            address += "%2E";
        else if (segment == "..")
            address += "%2E%2E";
        else
            address += segment;
        // `end` falls short of the size just where a slash was found, so a DOI's closing slash is
        // put back as well.
        if (end < encoded.size()) address += '/';
        start = end + 1;
    }
    if (!mailto.empty()) address += "?mailto=" + percentEncoded(mailto);
    return address;
}

}  // namespace feedbib::enrich
