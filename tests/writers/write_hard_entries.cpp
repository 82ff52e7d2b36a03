// Writes, as a .bib file, the entries of citations that hold everything
// that is hard for bibtex, biber and LaTeX: every character special to
// them, lone braces, TeX math beside dollar amounts, non-ASCII letters and
// signs, inline styles, names with particles, suffixes, groups, commas and
// "and", repeated keys, misc and arXiv entries, sparse entries.
//   write_hard_entries OUT.bib EXPECTED_COUNT
// fails unless it wrote exactly EXPECTED_COUNT entries, so that the count
// the toolchain check is given cannot drift from the cases here.
#include "record/citation_keys.hpp"
#include "writers/bibtex_writer.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using feedbib::record::Citation;
using feedbib::record::Person;
namespace text = feedbib::text;

std::vector<Citation> hardCitations() {
    std::vector<Citation> all;
    {
        Citation c;
        c.authors = {{"M\xC3\xBCller", "Anna-Lena", "", false}, {"van der Berg", "Jan", "Jr.", false},
                     {"Human Microbiome Project Consortium", "", "", true}};
        c.title = {{"Targeted memory reactivation during REM sleep in Botswana: 19% of "},
                   {"in vivo", text::italic},
                   {" CO"},
                   {"2", text::subscript},
                   {" & H"},
                   {"+", text::superscript},
                   {" #1 a_b $5 ~ ^ < > | \\ {x} f(x} = {y"}};
        c.journal = "Journal of Sleep & Dreams";
        c.year = 2024;
        c.month = 3;
        c.volume = "12";
        c.number = "3";
        c.firstPage = "101";
        c.lastPage = "110";
        c.doi = "10.1000/xyz{1}_2%3";
        c.url = "https://example.org/a b?x=1&y=%20#frag";
        c.issn = "1234-5678";
        c.publisher = "Soci\xC3\xA9t\xC3\xA9 & Co.";
        c.keywords = {"sleep", "REM", "100% reliable", "{brace"};
        c.pmid = "12345678";
        c.abstract = {{"We measured \xCE\xB1, \xCE\xB2 and \xCE\x94G at 37\xC2\xB0" "C, 5\xC2\xB5m, 3\xC3\x97" "4, \xC2\xB1" "1, "
                       "\xE2\x89\xA4 2, \xE2\x89\xA5 3, x \xE2\x86\x92 \xE2\x88\x9E\xE2\x80\xA6 "
                       "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x98single\xE2\x80\x99 1990\xE2\x80\x93" "2000 \xE2\x80\x94 "
                       "10\xC2\xA0mg; costs $5 for $\\alpha$-decay and $x^2_{i}$; a } and a { alone."},
                      {" Bold", text::bold},
                      {" and ", text::plain},
                      {"both", text::bold | text::italic}};
        all.push_back(c);
    }
    {
        Citation c;  // the same author, year and word: a repeated key
        c.authors = {{"M\xC3\xBCller", "A.", "", false}};
        c.title = {{"Targeted memory, again"}};
        c.journal = "Sleep";
        c.year = 2024;
        all.push_back(c);
    }
    {
        Citation c;
        c.authors = {{"\xC3\x98stergaard", "S\xC3\xB8ren", "", false},
                     {"Stra\xC3\x9F" "er", "J\xC3\xBCrgen", "", false},
                     {"\xC5\x81ukasz", "Wi\xC5\x9Bniewski", "", false},
                     {"Erd\xC5\x91s", "P\xC3\xA1l", "", false},
                     {"D\xC5\x99" "ev\xC3\xAD", "\xC3\x86sa", "", false},
                     {"Fran\xC3\xA7" "ois", "Ren\xC3\xA9" "e", "", false},
                     {"Smith, and Sons", "A.", "", false},
                     {"Black", "and", "III", false},
                     {"de la Cruz", "Mar\xC3\xAD" "a", "", false},
                     {"Nguy\xE1\xBB\x85n", "V\xC4\x83n", "", false},
                     {"Rock & Roll Team", "", "", true}};
        c.title = {{"\xC3\x89tude of \xC3\x85ngstr\xC3\xB6m-scale \xC5\x92uvres by Stra\xC3\x9F" "e K\xC3\xB8" "benhavn ("
                    "\xC4\xB1, \xC3\xA6, \xC5\x82, \xC7\x98, u\xCC\x88\xCC\x81" ")"}};
        c.journal = "Acta \xCE\xB1\xCE\xB2";
        c.year = 2019;
        c.month = 12;
        c.firstPage = "e1001";
        all.push_back(c);
    }
    {
        Citation c;  // arXiv preprint: misc with eprint
        c.authors = {{"Doe", "Jane", "", false}};
        c.title = {{"Bounds on $\\Delta G$ and $\\mathcal{O}(n^2)$ for $\\alpha$ helices"}};
        c.year = 2024;
        c.month = 1;
        c.url = "http://arxiv.org/abs/2401.01234v1";
        c.eprint = "2401.01234";
        c.primaryClass = "hep-th";
        c.abstract = {{"arXiv abstract with $E=mc^2$ and 50\\% \\emph{kept as text}."}};
        all.push_back(c);
    }
    {
        Citation c;  // arXiv item with a journal reference: an article
        c.authors = {{"Roe", "R.", "", false}};
        c.title = {{"Published preprint"}};
        c.journal = "Physical Review D";
        c.note = "Phys. Rev. D 99, 012345 (2019)";
        c.eprint = "1901.00001";
        c.primaryClass = "gr-qc";
        c.year = 2019;
        all.push_back(c);
    }
    {
        Citation c;  // no author, no year
        c.title = {{"An editorial without anyone"}};
        c.url = "https://example.org/editorial";
        all.push_back(c);
    }
    {
        Citation c;  // almost nothing
        c.url = "https://example.org/bare";
        all.push_back(c);
    }
    {
        Citation c;  // characters LaTeX has no form for stay UTF-8 only where the fonts would fail: none here
        c.authors = {{"O'Brien", "Se\xC3\xA1n", "", false}, {"al-Rashid", "Omar", "", false}};
        c.title = {{"The ", text::plain}, {"E. coli", text::italic}, {" genome\xE2\x80\x94revisited"}};
        c.journal = "Genome Biology";
        c.year = 2001;
        c.month = 7;
        c.volume = "2";
        c.number = "7";
        c.firstPage = "research0031";
        c.lastPage = "research0031.12";
        all.push_back(c);
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.bib EXPECTED_COUNT\n", argv[0]);
        return 2;
    }
    std::vector<Citation> citations = hardCitations();
    const long expected = std::strtol(argv[2], nullptr, 10);
    if (static_cast<long>(citations.size()) != expected) {
        std::fprintf(stderr, "%zu citations, but %ld expected: update the count given to the check\n",
                     citations.size(), expected);
        return 1;
    }
    feedbib::record::CitationKeys keys;
    std::ofstream out(argv[1], std::ios::binary);
    for (const Citation& c : citations) out << feedbib::writers::formatEntry(c, keys.assign(c));
    out.close();
    return out ? 0 : 1;
}
