// The identifiers an article carries in its feed's text: a DOI in any of
// the forms publishers write it, an arXiv identifier and a PubMed
// identifier, and the announcement prefix arXiv puts before its abstracts.
// Each reads one trimmed value whole; none looks for an identifier inside
// running text. Relies on the URL and text operations of the platform
// layer.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::record {

// The bare DOI ("10.1021/jacs.1c00666") that the text is written as, or
// empty when it is none. Read: a bare "10.NNNN/...", "doi:10...",
// "info:doi/10...", "urn:doi:10...", a resolver URL ("https://doi.org/10...",
// "http://dx.doi.org/10...", with or without the scheme) and a publisher URL
// whose path holds "/doi/10..." or "/doi/WORD/10..." ("/doi/abs/",
// "/doi/full/"). A URL's query and fragment are dropped and its
// percent-encoding decoded. Trailing punctuation (and a closing bracket
// that opens nowhere in the DOI) is dropped. A DOI is "10." + 4 to 9
// digits + "/" + a suffix that is not empty and holds no white space and
// no control character.
std::string doiFromText(std::string_view text);

// The arXiv identifier, version dropped, that the text is written as, or
// empty when it is none. Read: "2401.01234v2" and the old style
// "hep-th/9901001v1" (giving "hep-th/9901001"), bare or as "arXiv:ID",
// "oai:arXiv.org:ID", an arxiv.org "/abs/ID" or "/pdf/ID" URL, and arXiv's
// own DOI "10.48550/arXiv.ID" in any form doiFromText reads. A new-style
// identifier's month must be 01 to 12.
std::string arxivIdFromText(std::string_view text);

// The PubMed identifier, digits only, of "pubmed:NNN", "pmid:NNN" (any
// letter case, blanks allowed after the colon) or "info:pmid/NNN"; empty
// for anything else.
std::string pmidFromText(std::string_view text);

// The text without arXiv's announcement prefix
// "arXiv:2401.01234v1 Announce Type: new Abstract: " (the announce type one
// word of letters and hyphens: new, cross, replace, replace-cross). A text
// without that whole prefix is given back as it is, trimmed.
std::string stripArxivAbstractPrefix(std::string_view text);

}  // namespace feedbib::record
