/*
 * Runs one table of texts through four readers: those for DOIs, arXiv identifiers and PubMed
 * identifiers, and the one that strips arXiv's announcement from an abstract. Each row carries its
 * reader as a function pointer beside the text and the exact string expected, so a single loop
 * serves them all and no state passes between rows. The identifier readers return the bare
 * identifier, or an empty string when they refuse the text. The abstract reader has no refusal:
 * without a complete prefix it gives the text back, trimmed at both ends.
 */
#include "record/identifiers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace feedbib::record {
namespace {

using Reader = std::string (*)(std::string_view);

// One row of the table, filled by position: READER supplies the first two members, then come the
// text and the result. Changing the order of the members breaks every row.
struct IdentifierCase {
    const char* reader;  // the function's name, for the failure message
    // A plain function pointer, so a reader fits in the table only if it takes a std::string_view
    // and returns a std::string. One that needs a further argument or another return type would
    // need a wrapper.
    Reader read;
    // Owns its bytes, so the view handed to the reader stays valid for the whole call. It is built
    // from a C string and would end at a zero byte, so the row about a zero byte writes it as
    // "%00" and leaves the decoding to the reader.
    std::string text;
    // For stripArxivAbstractPrefix an empty value means something else: the prefix was complete
    // and no abstract followed it, as in the last row, which ends at "Abstract:".
    std::string expected;  // empty: the text gives no identifier
};

// Expands to two initialisers, the name as a string and the function itself, so
// READER(pmidFromText) becomes "pmidFromText", pmidFromText. The name in a failure message
// therefore can't drift from the function called. The bare comma is what fills two members, so the
// expansion can't be put in parentheses.
#define READER(f) #f, f

// Accepted and refused texts stand side by side to fix the limits of each form. An arXiv number
// has four or five digits after the period: "2401.0123" and "2401.01234" are read, "2401.012" and
// "2401.012345" are not. "2413.01234" fails because 13 is no month. A version needs its digits, so
// "v12" is dropped but a lone "v" refuses the text. Some texts go to two readers:
// "10.1021/jacs.1c00666" is a DOI but gives no arXiv identifier, and "pubmed:30000000" gives
// neither.
TEST(Identifiers, EachFormReadOrRefused) {
    // Some literals are split in two because a \x escape takes in every hex digit after it: "\xA0"
    // followed directly by "10" would be read as one escape too large for a char. Keep the split
    // when adding such rows. Closing brackets depend on balance: "10.1021/jacs.1c00666);" loses
    // both ";" and ")", while "10.1002/(SICI)1097-0000(199901)" keeps its last bracket, which has
    // an opening partner. Percent-decoding depends on the form: "%2E" is decoded after "doi.org/",
    // but "doi:10%2E1021/x" is refused.
    const IdentifierCase cases[] = {
        // DOIs: every form a feed writes them in.
        {READER(doiFromText), "10.1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "  10.1021/jacs.1c00666 \n", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "doi:10.1038/s41557-021-00000-0", "10.1038/s41557-021-00000-0"},
        {READER(doiFromText), "DOI: 10.1038/s41557-021-00000-0", "10.1038/s41557-021-00000-0"},
        {READER(doiFromText), "info:doi/10.1371/journal.pone.0300001", "10.1371/journal.pone.0300001"},
        {READER(doiFromText), "urn:doi:10.1371/journal.pone.0300001", "10.1371/journal.pone.0300001"},
        {READER(doiFromText), "https://doi.org/10.1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "http://dx.doi.org/10.1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "HTTPS://WWW.DOI.ORG/10.1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "doi.org/10.1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "dx.doi.org/10.1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "https://doi.org/10.1002%2Fhlca.202100001", "10.1002/hlca.202100001"},
        {READER(doiFromText), "https://doi.org/10.1002/(SICI)1097-0000(199901)1:1%3C1::AID-X1%3E3.0.CO;2-Z",
         "10.1002/(SICI)1097-0000(199901)1:1<1::AID-X1>3.0.CO;2-Z"},
        {READER(doiFromText), "https://pubs.acs.org/doi/10.1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "https://onlinelibrary.wiley.com/doi/10.1002/hlca.202100001?af=R",
         "10.1002/hlca.202100001"},
        {READER(doiFromText), "https://www.tandfonline.com/doi/abs/10.1080/00000000.2021.1900001?af=R",
         "10.1080/00000000.2021.1900001"},
        {READER(doiFromText), "https://journals.example.com/doi/full/10.1177/0000000021990001#sec1",
         "10.1177/0000000021990001"},
        {READER(doiFromText), "https://journals.example.com/doi/10.1177%2F0000000021990001",
         "10.1177/0000000021990001"},
        {READER(doiFromText), "10.1007/s12272-021-01300-1", "10.1007/s12272-021-01300-1"},
        // Punctuation after the DOI goes; a bracket that the DOI opens stays.
        {READER(doiFromText), "doi:10.1021/jacs.1c00666.", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "10.1021/jacs.1c00666);", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "10.1002/(SICI)1097-0000(199901)", "10.1002/(SICI)1097-0000(199901)"},
        {READER(doiFromText), "\"10.1021/jacs.1c00666\"", ""},
        // The registrant is 4 to 9 digits; the suffix is not empty and has
        // no white space or control character.
        {READER(doiFromText), "10.1234/x", "10.1234/x"},
        {READER(doiFromText), "10.123456789/x", "10.123456789/x"},
        {READER(doiFromText), "10.123/x", ""},
        {READER(doiFromText), "10.1234567890/x", ""},
        {READER(doiFromText), "10.1021/", ""},
        {READER(doiFromText), "10.1021/.", ""},
        {READER(doiFromText), "10.1021", ""},
        {READER(doiFromText), "10.1021/jacs 1c00666", ""},
        {READER(doiFromText), "https://doi.org/10.1021/jacs%201c00666", ""},
        {READER(doiFromText), "https://doi.org/10.1021/jacs%001c00666", ""},
        {READER(doiFromText),
         "10.1021/jacs\xC2\xA0"
         "1c00666",
         ""},
        {READER(doiFromText), "10.1021/jacs\xFF", ""},
        {READER(doiFromText), "11.1021/jacs.1c00666", ""},
        // Not a DOI, or a DOI inside other text: nothing.
        {READER(doiFromText), "", ""},
        {READER(doiFromText), "https://pubs.acs.org/toc/jacsat/0/0", ""},
        {READER(doiFromText), "https://www.sciencedirect.com/science/article/pii/S0040403921000001", ""},
        {READER(doiFromText), "https://example.org/doi/", ""},
        {READER(doiFromText), "https://example.org/doi/abs/", ""},
        {READER(doiFromText), "https://example.org/doi/a/b/10.1021/x", ""},
        {READER(doiFromText), "https://doi.org/", ""},
        {READER(doiFromText), "ftp://doi.org/10.1021/jacs.1c00666", ""},
        {READER(doiFromText), "see 10.1021/jacs.1c00666", ""},
        {READER(doiFromText), "doi:", ""},
        // A DOI whose "10." is percent-encoded in a URL path is still read;
        // without "10." or a '%', nothing is one.
        {READER(doiFromText), "https://doi.org/10%2E1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "https://doi.org/%31%30.1021/jacs.1c00666", "10.1021/jacs.1c00666"},
        {READER(doiFromText), "https://pubs.example.org/doi/10.1021%2Fx", "10.1021/x"},
        {READER(doiFromText), "https://pubs.example.org/doi/%31%30%2E1021/x", ""},
        {READER(doiFromText), "doi.org/%31%30%2E1021%2Fx", "10.1021/x"},
        {READER(doiFromText), "doi:10%2E1021/x", ""},
        {READER(doiFromText), "https://pubmed.example.org/30000000/", ""},
        {READER(doiFromText), "pubmed:30000000", ""},
        {READER(doiFromText), "\xC2\xA0" "10.1021/jacs.1c00666\xE2\x80\x89", "10.1021/jacs.1c00666"},

        // arXiv identifiers: version dropped.
        {READER(arxivIdFromText), "http://arxiv.org/abs/2401.01234v2", "2401.01234"},
        {READER(arxivIdFromText), "https://arxiv.org/abs/2401.01234", "2401.01234"},
        {READER(arxivIdFromText), "https://arxiv.org/pdf/2401.01234v3.pdf", "2401.01234"},
        {READER(arxivIdFromText), "https://export.arxiv.org/abs/2401.01234v1?context=cs", "2401.01234"},
        {READER(arxivIdFromText), "oai:arXiv.org:2401.01234v1", "2401.01234"},
        {READER(arxivIdFromText), "arXiv:2401.01234", "2401.01234"},
        {READER(arxivIdFromText), "arXiv: 2401.01234v12", "2401.01234"},
        {READER(arxivIdFromText), "2401.0123", "2401.0123"},
        {READER(arxivIdFromText), "hep-th/9901001v1", "hep-th/9901001"},
        {READER(arxivIdFromText), "http://arxiv.org/abs/cond-mat/0101001", "cond-mat/0101001"},
        {READER(arxivIdFromText), "arXiv:math.GT/0309136", "math.GT/0309136"},
        {READER(arxivIdFromText), "https://doi.org/10.48550/arXiv.2401.01234", "2401.01234"},
        {READER(arxivIdFromText), "10.48550/ARXIV.2401.01234", "2401.01234"},
        {READER(arxivIdFromText), "", ""},
        {READER(arxivIdFromText), "2413.01234", ""},
        {READER(arxivIdFromText), "2401.012", ""},
        {READER(arxivIdFromText), "2401.012345", ""},
        {READER(arxivIdFromText), "2401.01234v", ""},
        {READER(arxivIdFromText), "2401.01234extra", ""},
        {READER(arxivIdFromText), "hep-th/990100", ""},
        {READER(arxivIdFromText), "Hep-th/9901001", ""},
        {READER(arxivIdFromText), "https://example.org/abs/2401.01234", ""},
        {READER(arxivIdFromText), "https://arxiv.org/list/hep-th/new", ""},
        {READER(arxivIdFromText), "10.1021/jacs.1c00666", ""},
        {READER(arxivIdFromText), "https://doi.org/10.48550/arXiv.%32401.01234", "2401.01234"},
        {READER(arxivIdFromText), "https://doi.org/%31%30.48550/arXiv.2401.01234", "2401.01234"},
        {READER(arxivIdFromText), "https://pubmed.example.org/30000000/", ""},
        {READER(arxivIdFromText), "pubmed:30000000", ""},
        {READER(arxivIdFromText), "http://hep-th/9901001", ""},
        {READER(arxivIdFromText), "HTTPS://2401.01234", ""},
        {READER(arxivIdFromText), "https://www.arxiv.org/abs/2401.01234v2", "2401.01234"},

        // PubMed identifiers.
        {READER(pmidFromText), "pubmed:30000002", "30000002"},
        {READER(pmidFromText), "PubMed:30000002", "30000002"},
        {READER(pmidFromText), "pmid:30000002", "30000002"},
        {READER(pmidFromText), "PMID: 30000002", "30000002"},
        {READER(pmidFromText), "info:pmid/30000002", "30000002"},
        {READER(pmidFromText), "30000002", ""},
        {READER(pmidFromText), "pubmed:", ""},
        {READER(pmidFromText), "pubmed:3000a002", ""},
        {READER(pmidFromText), "pubmed:30000002 extra", ""},
        {READER(pmidFromText), "https://pubmed.example.org/30000002", ""},

        // arXiv's announcement prefix before an abstract.
        {READER(stripArxivAbstractPrefix), "arXiv:2401.01234v1 Announce Type: new Abstract: We bound the widgets.",
         "We bound the widgets."},
        {READER(stripArxivAbstractPrefix), "arXiv:2401.01234v2 Announce Type: replace\nAbstract:  We bound them.",
         "We bound them."},
        {READER(stripArxivAbstractPrefix), "arXiv:2401.01234v1 Announce Type: cross Abstract: Widgets.", "Widgets."},
        {READER(stripArxivAbstractPrefix), "arXiv:2401.01234v3 Announce Type: replace-cross Abstract: Widgets.",
         "Widgets."},
        {READER(stripArxivAbstractPrefix), "We bound the widgets.", "We bound the widgets."},
        {READER(stripArxivAbstractPrefix), "  We bound the widgets. ", "We bound the widgets."},
        {READER(stripArxivAbstractPrefix), "arXiv:2401.01234v1 Announce Type: new",
         "arXiv:2401.01234v1 Announce Type: new"},
        {READER(stripArxivAbstractPrefix), "arXiv:notanid Announce Type: new Abstract: Widgets.",
         "arXiv:notanid Announce Type: new Abstract: Widgets."},
        {READER(stripArxivAbstractPrefix), "arXiv:2401.01234v1 Abstract: Widgets.",
         "arXiv:2401.01234v1 Abstract: Widgets."},
        {READER(stripArxivAbstractPrefix), "arXiv:2401.01234v1 Announce Type: new Abstract:", ""},
    };
    // EXPECT_EQ doesn't stop the test, so one run reports every failing row. The message reads
    // like a call, the reader's name with the text in quotes, which finds the row even where
    // several readers share a text.
    for (const IdentifierCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.reader << "(\"" << c.text << "\")";
}

}  // namespace
}  // namespace feedbib::record
