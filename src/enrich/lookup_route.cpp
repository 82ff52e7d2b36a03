/*
 * Decides by plain string work where a DOI is looked up and under which address. The functions
 * keep no state: the registry remembered for a prefix is passed in by the caller, who finds it
 * under the key that doiPrefix gives.
 */
#include "enrich/lookup_route.hpp"

#include "text/ascii.hpp"

namespace feedbib::enrich {

std::string lookupDoi(const record::Citation& citation) {
    if (!citation.doi.empty()) return citation.doi;
    if (!citation.eprint.empty()) return "10.48550/arXiv." + citation.eprint;
    return {};
}

std::string doiPrefix(std::string_view doi) {
    // A DOI without a slash is its own prefix, as substr then takes the whole text.
    std::string prefix(doi.substr(0, doi.find('/')));
    for (char& c : prefix) c = text::asciiLower(c);
    return prefix;
}

std::vector<Registry> registriesFor(std::string_view doi, std::optional<Registry> rememberedForPrefix) {
    const std::string prefix = doiPrefix(doi);
    if (prefix == "10.48550" || prefix == "10.5281") return {Registry::datacite};
    // An empty optional equals no registry, so an unknown prefix falls through to Crossref first.
    if (rememberedForPrefix == Registry::datacite) return {Registry::datacite, Registry::crossref};
    return {Registry::crossref, Registry::datacite};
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
        // A plain char may be signed; the cast keeps the shift and the table index within 0 to 15.
        // "(" is 0x28 and becomes "%28".
        auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
    }
    return out;
}

std::string workAddress(Registry registry, std::string_view base, std::string_view doi, std::string_view mailto) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    std::string address(base);
    address += registry == Registry::crossref ? "/works/" : "/dois/";
    address += percentEncoded(doi, "/");
    if (!mailto.empty()) address += "?mailto=" + percentEncoded(mailto);
    return address;
}

}  // namespace feedbib::enrich
