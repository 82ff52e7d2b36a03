// Which DOI a citation is looked up by, which registry is asked first, and
// the address of the request.
#include "enrich/lookup_route.hpp"

#include <gtest/gtest.h>


// The tables name only the fields each case is about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
namespace feedbib::enrich {
namespace {

TEST(LookupRoute, LooksAnArxivItemUpByItsArxivDoi) {
    // A DOI of the item's own wins over its eprint, as the second case shows. Without one, the
    // eprint is appended whole to 10.48550/arXiv., including the slash of an old-style number such
    // as hep-th/9901001; a URL alone gives an empty string.
    EXPECT_EQ(lookupDoi({.doi = "10.1021/jacs.1c00666"}), "10.1021/jacs.1c00666");
    EXPECT_EQ(lookupDoi({.doi = "10.1021/jacs.1c00666", .eprint = "2401.01234"}), "10.1021/jacs.1c00666");
    EXPECT_EQ(lookupDoi({.eprint = "2401.01234"}), "10.48550/arXiv.2401.01234");
    EXPECT_EQ(lookupDoi({.eprint = "hep-th/9901001"}), "10.48550/arXiv.hep-th/9901001");
    EXPECT_EQ(lookupDoi({.url = "https://example.org/a"}), "");
}

TEST(LookupRoute, AsksArxivAndZenodoAtDataCiteAndOthersWhereTheyWereFound) {
    using R = Registry;
    // For the arXiv and Zenodo prefixes the answer is DataCite alone, even if Crossref is
    // remembered. For others the remembered registry comes first and the other stays as fallback,
    // with Crossref first when nothing is remembered. The last row begins with the characters
    // 10.5281 but has the prefix 10.52810, so the comparison must cover the whole prefix up to the
    // slash.
    const std::tuple<std::string, std::optional<Registry>, std::vector<Registry>> cases[] = {
        {"10.48550/arXiv.2401.01234", std::nullopt, {R::datacite}},
        {"10.48550/arXiv.2401.01234", R::crossref, {R::datacite}},
        {"10.5281/zenodo.12345", std::nullopt, {R::datacite}},
        {"10.1021/jacs.1c00666", std::nullopt, {R::crossref, R::datacite}},
        {"10.1021/jacs.1c00666", R::crossref, {R::crossref, R::datacite}},
        {"10.5061/dryad.abc", R::datacite, {R::datacite, R::crossref}},
        {"10.52810/x", std::nullopt, {R::crossref, R::datacite}},
    };
    for (const auto& [doi, remembered, order] : cases) EXPECT_EQ(registriesFor(doi, remembered), order) << doi;
    EXPECT_EQ(doiPrefix("10.1021/JACS.1c00666"), "10.1021");
    EXPECT_EQ(doiPrefix("10.48550/arXiv.1"), "10.48550");
}

TEST(LookupRoute, EncodesTheDoiInThePath) {
    // An empty last argument leaves out the mailto query altogether.
    EXPECT_EQ(workAddress(Registry::crossref, "https://api.crossref.org", "10.1021/jacs.1c00666", ""),
              "https://api.crossref.org/works/10.1021/jacs.1c00666");
    // The slash that ends the base address must not be doubled before dois.
    EXPECT_EQ(workAddress(Registry::datacite, "http://127.0.0.1:8080/", "10.48550/arXiv.2401.01234", ""),
              "http://127.0.0.1:8080/dois/10.48550/arXiv.2401.01234");
    EXPECT_EQ(workAddress(Registry::crossref, "http://mirror.example/api/", "10.1002/(SICI)1097-0258<3.0.CO;2-#>", ""),
              "http://mirror.example/api/works/10.1002/%28SICI%291097-0258%3C3.0.CO%3B2-%23%3E");
    // An unencoded question mark would start the query too early, and a percent sign must become
    // %25 to be read as itself. The plus in the mail address is encoded because query parsers may
    // take it for a space.
    EXPECT_EQ(workAddress(Registry::crossref, "http://x", "10.5555/a b?c&d%e", "jane+lab@example.org"),
              "http://x/works/10.5555/a%20b%3Fc%26d%25e?mailto=jane%2Blab%40example.org");
    // Encoding goes byte by byte, so the two UTF-8 bytes of one letter give two escapes. The slash
    // is escaped here too, unlike the slashes of a DOI in workAddress.
    EXPECT_EQ(percentEncoded("\xc3\xa9/~"), "%C3%A9%2F~");
    // Dot segments reach the registry as they are written.
    EXPECT_EQ(workAddress(Registry::crossref, "http://x", "10.5555/./x", ""), "http://x/works/10.5555/%2E/x");
    EXPECT_EQ(workAddress(Registry::crossref, "http://x", "10.5555/../x/..", ""), "http://x/works/10.5555/%2E%2E/x/%2E%2E");
    // Dots are escaped just where a segment is exactly one or two dots; a.b and .c stay as they
    // are.
    EXPECT_EQ(workAddress(Registry::datacite, "http://x", "10.5555/a.b/.c", ""), "http://x/dois/10.5555/a.b/.c");
}

}  // namespace
}  // namespace feedbib::enrich
