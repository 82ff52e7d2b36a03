/*
 * Builds the texts that runCommandLine writes to standard output for --help and --version before
 * it returns 0, without reading a list or loading a feed. Both end with a newline, so the caller
 * adds nothing.
 */
#include "driver/usage.hpp"

#include "base/version.hpp"

namespace feedbib {

// The defaults are plain text, not taken from CommandLine: 32 repeats defaultJobs, 30 repeats
// defaultTimeout and 1G repeats defaultMaxSize, which is 1 << 30 bytes. A change to one of those
// constants must be made here too, or the help will state the old default.
std::string usageText() {
    // Neighbouring literals are joined into one string, so each line carries its own newline, and
    // a comma slipped between two of them would return only the last part. Descriptions start in
    // column 19; an option too long for that, such as --timeout SECONDS, has its description on
    // the next line.
    return "Usage: feedbib [--pubmed] FEED...\n"
           "       feedbib --cite [--known FILE]... FEED...\n"
           "Convert the items of RSS and Atom feeds into BibTeX entries on standard output.\n"
           "\n"
           "A FEED is an http, https, ftp or file URL, a path to a local file, or -\n"
           "for standard input. Feeds are read in order. By default each item of an\n"
           "RSS feed becomes an @article{FixMe,...} entry with one field per child\n"
           "element; with --cite, every item of an RSS 2.0, RSS 1.0 or Atom feed\n"
           "becomes an entry ready for a .bib file.\n"
           "\n"
           "Options:\n"
           "  --pubmed        rewrite PubMed author lists ('Smith JA, Doe B') of the\n"
           "                  feeds that follow into BibTeX name lists\n"
           "                  ('Smith, J. A.  and Doe, B.'); any letter case\n"
           "  --cite          write citations: keys, journal, year, authors, DOI...;\n"
           "                  failures go to standard error and the run goes on\n"
           "  --known FILE    with --cite: a .bib file whose keys are taken and whose\n"
           "                  entries (by DOI or URL) are not written again; repeatable\n"
           "  --feeds FILE    read the feeds FILE lists, in its place: one a line\n"
           "                  ('#' starts a comment), or an OPML subscription list;\n"
           "                  repeatable\n"
           "  -j, --jobs N    load at most N feeds at a time (default 32), at most 6\n"
           "                  from one host; the output never depends on it\n"
           "  --timeout SECONDS\n"
           "                  fail a download that receives nothing for that long\n"
           "                  (default 30)\n"
           "  --max-size BYTES\n"
           "                  fail a feed or file larger than that, with K, M or G\n"
           "                  for units of 1024 (default 1G)\n"
           "  -q, --quiet     show no progress line on a terminal\n"
           "  --              read every later word as a feed, even one that looks\n"
           "                  like an option\n"
           "  -h, --help      print this help and exit\n"
           "  -V, --version   print the version and exit\n"
           "\n"
           "Without --cite, a failure is written to standard output as an\n"
           "@article{error,...} entry whose title begins \"*** ERROR ***\", and ends the run.\n"
           "\n"
           "Exit status: 0 when every feed was converted, 1 when a feed failed,\n"
           "2 for a usage error.\n"
           "\n"
           "Examples:\n"
           "  feedbib --pubmed https://pubmed.ncbi.nlm.nih.gov/rss/search/EXAMPLE/ > refs.bib\n"
           "  feedbib --cite --known refs.bib FEED... >> refs.bib\n"
           "\n"
           "See feedbib(1) for the whole story: man feedbib.\n";
}

// The prefix is made a std::string first so that + joins text instead of working on a character
// pointer.
std::string versionText() { return std::string("feedbib ") + version + "\n"; }

}  // namespace feedbib
