/*
 * Pins the exact biblatex text that formatBiblatexEntry gives for a citation and a key. Whole
 * strings are compared, so field order, indentation, the last field ending without a comma and the
 * blank line after the entry all count. The citations come from shared samples that the CSL JSON
 * tests format too, so a changed sample alters what both expect.
 */
#include "writers/biblatex_writer.hpp"

#include "sample_citations.hpp"

#include <gtest/gtest.h>

namespace feedbib::writers {
namespace {

TEST(BiblatexWriter, WritesAnArticleWithJournaltitleAndDate) {
    // Year, month and day merge into one date, 2021-03-05, and the PubMed number goes out as
    // eprint with eprinttype pubmed, where the BibTeX writer has year, month and pmid.
    EXPECT_EQ(formatBiblatexEntry(samples::article(), "shi2021soft"),
              "@article{shi2021soft,\n"
              "  author = {Shi, Yi-Xiang and Wu, Jr., Yue and {Human Microbiome Project Consortium} and van "
              "Beethoven, Ludwig},\n"
              "  title = {Soft {Electrochemical} {Actuators} of {CO}\\textsubscript{2}: ``19\\%'' \\textbackslash{} "
              "better},\n"
              "  journaltitle = {Journal of the American Chemical Society},\n"
              "  date = {2021-03-05},\n"
              "  volume = {143},\n"
              "  number = {9},\n"
              "  pages = {3456--3462},\n"
              "  doi = {10.1021/jacs.1c00666},\n"
              "  url = {https://pubs.acs.org/doi/10.1021/jacs.1c00666},\n"
              "  issn = {0002-7863},\n"
              "  keywords = {Actuators, Metal-organic frameworks},\n"
              "  eprint = {33650000},\n"
              "  eprinttype = {pubmed},\n"
              "  abstract = {We show \\textit{in situ} growth \\& more---fast.}\n"
              "}\n"
              "\n");
}

TEST(BiblatexWriter, WritesAPreprintAsOnlineWithItsEprint) {
    // The sample has no day, so the date stops at the month: 2024-01.
    EXPECT_EQ(formatBiblatexEntry(samples::preprint(), "jimenez2024bounds"),
              "@online{jimenez2024bounds,\n"
              "  author = {Jim{\\'e}nez, Rosa},\n"
              "  title = {Bounds on {$\\Delta G$} in {Sparse} {Graphs}},\n"
              "  date = {2024-01},\n"
              "  url = {http://arxiv.org/abs/2401.01234v1},\n"
              "  eprint = {2401.01234},\n"
              "  eprinttype = {arxiv},\n"
              "  eprintclass = {math.CO},\n"
              "  note = {J. Invented Comb. 12 (2024) 1-20}\n"
              "}\n"
              "\n");
}

TEST(BiblatexWriter, KeepsToTheFieldsOfMisc) {
    // Volume and ISSN have no place in @misc; the publisher is its
    // organization.
    EXPECT_EQ(formatBiblatexEntry(samples::other(), "anon2020web"),
              "@misc{anon2020web,\n"
              "  sortkey = {web},\n"
              "  title = {A web page},\n"
              "  date = {2020},\n"
              "  url = {https://example.org/page},\n"
              "  organization = {Example Press}\n"
              "}\n"
              "\n");
    // An empty citation still gives a whole entry: with no title to supply a word, the citation
    // key itself becomes the sortkey.
    EXPECT_EQ(formatBiblatexEntry(record::Citation{}, "anon"), "@misc{anon,\n  sortkey = {anon}\n}\n\n");
}

}  // namespace
}  // namespace feedbib::writers
