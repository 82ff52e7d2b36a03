#include "convert/pubmed_authors.hpp"

namespace feedbib {

// Placeholder until the rewriting lands: leaves the list unchanged.
std::string reformatPubMedAuthors(std::string_view authors) { return std::string(authors); }

}  // namespace feedbib
