/*
 * Pins the BibTeX text that formatEntry writes for a citation and formatAuthors for a list of
 * names. The citations are built here field by field, so each test shows which values lead to
 * which lines, which entry type they give and which values are dropped. Entries are compared
 * whole, down to the closing blank line. Entries without authors also show where the key field
 * comes from: the journal, else a word of the title, else the citation key.
 */
#include "writers/bibtex_writer.hpp"

#include <gtest/gtest.h>

namespace feedbib::writers {
namespace {

TEST(EntryWriter, WritesEveryFieldInOrderInTheFixedLayout) {
    record::Citation c;
    // The values are family name, given name, suffix and a flag for a name kept whole. BibTeX's
    // three-part form puts the suffix in the middle, as in "Wu, Jr., Yue"; the flagged name is
    // braced so that BibTeX does not split it into words.
    c.authors = {{"Shi", "Yi-Xiang", "", false},
                 {"Wu", "Yue", "Jr.", false},
                 {"Human Microbiome Project Consortium", "", "", true},
                 {"van Beethoven", "Ludwig", "", false}};
    // Protection covers a word up to the next blank, so the colon lands inside the braces of
    // {MOF:} and the hyphenated word gets one pair. The percent sign is escaped because a bare one
    // starts a comment in TeX.
    c.title = {{"Soft Electrochemical Actuators with a Two-Dimensional MOF: 19% better"}};
    c.journal = "Journal of the American Chemical Society";
    c.year = 2021;
    // Written as the bare macro mar, which the bibliography style expands; in braces it would be
    // plain text.
    c.month = 3;
    c.volume = "143";
    c.number = "9";
    c.firstPage = "3456";
    c.lastPage = "3462";
    c.doi = "10.1021/jacs.1c00666";
    c.url = "https://pubs.acs.org/doi/10.1021/jacs.1c00666";
    c.issn = "0002-7863";
    // An @article has no line for the publisher, so this value must not show up below.
    c.publisher = "American Chemical Society";
    c.keywords = {"Actuators", "Metal-organic frameworks"};
    c.pmid = "33650000";
    // The journal keeps this an @article even though an eprint is set; the archiveprefix line
    // follows from the eprint alone.
    c.eprint = "2101.01234";
    c.primaryClass = "cond-mat.mtrl-sci";
    c.note = "J. Am. Chem. Soc. 143, 3456 (2021)";
    c.abstract = {{"We show "}, {"in situ", text::italic}, {" growth & more."}};
    EXPECT_EQ(formatEntry(c, "shi2021soft"),
              "@article{shi2021soft,\n"
              "  author = {Shi, Yi-Xiang and Wu, Jr., Yue and {Human Microbiome Project Consortium} and van "
              "Beethoven, Ludwig},\n"
              "  title = {Soft {Electrochemical} {Actuators} with a {Two-Dimensional} {MOF:} 19\\% better},\n"
              "  journal = {Journal of the American Chemical Society},\n"
              "  year = {2021},\n"
              "  month = mar,\n"
              "  volume = {143},\n"
              "  number = {9},\n"
              "  pages = {3456--3462},\n"
              "  doi = {10.1021/jacs.1c00666},\n"
              "  url = {https://pubs.acs.org/doi/10.1021/jacs.1c00666},\n"
              "  issn = {0002-7863},\n"
              "  keywords = {Actuators, Metal-organic frameworks},\n"
              "  pmid = {33650000},\n"
              "  eprint = {2101.01234},\n"
              "  archiveprefix = {arXiv},\n"
              "  primaryclass = {cond-mat.mtrl-sci},\n"
              "  note = {J. Am. Chem. Soc. 143, 3456 (2021)},\n"
              "  abstract = {We show \\textit{in situ} growth \\& more.}\n"
              "}\n"
              "\n");
}

TEST(EntryWriter, LeavesOutFieldsWithoutValue) {
    record::Citation c;
    c.title = {{"Only a title"}};
    // With no authors, the key field takes the journal ahead of the title: Nature, not Only.
    c.journal = "Nature";
    // A first page without a last one stands alone, with no double hyphen after it.
    c.firstPage = "e101";
    EXPECT_EQ(formatEntry(c, "anononly"),
              "@article{anononly,\n"
              "  key = {Nature},\n"
              "  title = {Only a title},\n"
              "  journal = {Nature},\n"
              "  pages = {e101}\n"
              "}\n"
              "\n");
    EXPECT_EQ(formatEntry(record::Citation{}, "anon"), "@misc{anon,\n  key = {anon}\n}\n\n");
}

TEST(EntryWriter, WritesTheKindOfWorkARecordSays) {
    record::Citation c;
    c.title = {{"Fast sorting"}};
    c.booktitle = "Proceedings of the Example Conference";
    c.publisher = "Example Press";
    c.year = 2022;
    // Both kinds share one expected body, so nothing but the entry type may differ. The key is
    // Fast, from the title: the booktitle and the publisher do not supply it.
    const std::pair<record::WorkKind, std::string> kinds[] = {
        {record::WorkKind::proceedingsPaper, "inproceedings"},
        {record::WorkKind::bookChapter, "incollection"},
    };
    for (const auto& [kind, type] : kinds) {
        c.kind = kind;
        EXPECT_EQ(formatEntry(c, "anon2022fast"),
                  "@" + type +
                      "{anon2022fast,\n"
                      "  key = {Fast},\n"
                      "  title = {Fast sorting},\n"
                      "  booktitle = {Proceedings of the Example Conference},\n"
                      "  year = {2022},\n"
                      "  publisher = {Example Press}\n"
                      "}\n"
                      "\n");
    }
    // An article is one whatever its fields; a journal makes one only when
    // no kind is known.
    record::Citation article;
    article.kind = record::WorkKind::article;
    EXPECT_EQ(formatEntry(article, "anon"), "@article{anon,\n  key = {anon}\n}\n\n");
    record::Citation preprint;
    preprint.kind = record::WorkKind::preprint;
    // The journal still supplies the key field, though it gets no line of its own.
    preprint.journal = "exampleRxiv";
    // A @misc takes no journal.
    EXPECT_EQ(formatEntry(preprint, "anon"), "@misc{anon,\n  key = {exampleRxiv}\n}\n\n");
}

TEST(EntryWriter, WritesAnArxivPreprintAsMiscWithItsEprint) {
    record::Citation c;
    c.authors = {{"Doe", "Jane", "", false}};
    // The math span counts as one word despite its blank, and its capital G gets the whole span
    // braced.
    c.title = {{"Bounds on $\\Delta G$"}};
    c.year = 2024;
    c.month = 1;
    c.url = "http://arxiv.org/abs/2401.01234v1";
    // Neither a kind nor a journal is set, so the eprint leaves the entry a @misc.
    c.eprint = "2401.01234";
    c.primaryClass = "hep-th";
    EXPECT_EQ(formatEntry(c, "doe2024bounds"),
              "@misc{doe2024bounds,\n"
              "  author = {Doe, Jane},\n"
              "  title = {Bounds on {$\\Delta G$}},\n"
              "  year = {2024},\n"
              "  month = jan,\n"
              "  url = {http://arxiv.org/abs/2401.01234v1},\n"
              "  eprint = {2401.01234},\n"
              "  archiveprefix = {arXiv},\n"
              "  primaryclass = {hep-th}\n"
              "}\n"
              "\n");
    record::Citation other;
    // The key is web because the leading article "A" is passed over.
    other.title = {{"A web page"}};
    other.url = "https://example.org/page";
    other.publisher = "Example Press";
    EXPECT_EQ(formatEntry(other, "anonweb"),
              "@misc{anonweb,\n"
              "  key = {web},\n"
              "  title = {A web page},\n"
              "  url = {https://example.org/page},\n"
              "  howpublished = {Example Press}\n"
              "}\n"
              "\n");
}

TEST(EntryWriter, KeepsEveryNameWholeInTheList) {
    // BibTeX separates names at the word "and" and the parts of a name at commas, so a part
    // holding either is braced. A name without a family part is written as its given name alone,
    // with no comma.
    EXPECT_EQ(formatAuthors({{"Marek", "Luk\xC3\xA1\xC5\xA1", "", false}, {"Smith, and Sons", "A.", "", false},
                             {"Black", "and", "", false}, {"", "Plato", "", false}}),
              "Marek, Luk{\\'a}{\\v{s}} and {Smith, and Sons}, A. and Black, {and} and Plato");
    // The comma after III stays although no given name follows: "Fox, III" would be read as family
    // and given name.
    EXPECT_EQ(formatAuthors({{"Fox", "", "III", false}, {"Rock & Roll Team", "", "", true}}),
              "Fox, III, and {Rock \\& Roll Team}");
    // A thin space is written "\\,", whose comma would split the name.
    EXPECT_EQ(formatAuthors({{"Van\xE2\x80\x89" "Dyke", "Ann\xC2\xA0" "and\xC2\xA0" "Bo", "", false}}),
              "{Van\\,Dyke}, {Ann~and~Bo}");
    // bibtex splits words at hyphens too: a lower-case inner piece would
    // be a particle. A particle of its own, or a capital piece, is not.
    EXPECT_EQ(formatAuthors({{"Ehtisham-ul-Haq", "M.", "", false}, {"van der Berg", "Ana", "", false},
                             {"Smith-Jones", "Bo", "", false}, {"al-Rashid", "Omar", "", false},
                             {"Park", "Hyun-woo", "", false}}),
              "{Ehtisham-ul-Haq}, M. and van der Berg, Ana and Smith-Jones, Bo and al-Rashid, Omar and Park, Hyun-woo");
}

}  // namespace
}  // namespace feedbib::writers
