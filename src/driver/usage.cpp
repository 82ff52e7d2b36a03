#include "driver/usage.hpp"

#include "base/version.hpp"

namespace feedbib {

std::string usageText() {
    return "Usage: feedbib [--pubmed] FEED...\n"
           "Convert the items of RSS feeds into BibTeX entries on standard output.\n"
           "\n"
           "A FEED is an http, https, ftp or file URL, a path to a local file, or -\n"
           "for standard input. Feeds are read in order; each item becomes an\n"
           "@article{FixMe,...} entry with one field per child element of the item.\n"
           "\n"
           "Options:\n"
           "  --pubmed       rewrite PubMed author lists ('Smith JA, Doe B') of the\n"
           "                 feeds that follow into BibTeX name lists\n"
           "                 ('Smith, J. A.  and Doe, B.'); any letter case\n"
           "  --             read every later word as a feed, even one that looks\n"
           "                 like an option\n"
           "  -h, --help     print this help and exit\n"
           "  -V, --version  print the version and exit\n"
           "\n"
           "A failure is written to standard output as an @article{error,...} entry\n"
           "whose title begins \"*** ERROR ***\", and ends the run.\n"
           "\n"
           "Exit status: 0 when every feed was converted, 1 when a failure ended the run.\n"
           "\n"
           "Example:\n"
           "  feedbib --pubmed https://pubmed.ncbi.nlm.nih.gov/rss/search/EXAMPLE/ > refs.bib\n";
}

std::string versionText() { return std::string("feedbib ") + version + "\n"; }

}  // namespace feedbib
