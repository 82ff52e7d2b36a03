// A feed's citation completed from a record: which side wins each field,
// with the feed having it, the record having it, both and neither, and the
// record's markup read as a feed's inline HTML is.
#include "enrich/work_merge.hpp"

#include <gtest/gtest.h>


// The tables name only the fields each case is about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
namespace feedbib::enrich {
namespace {

using record::Citation;
using record::Person;
using record::StyledText;
using record::WorkKind;
using text::StyledRun;
namespace style = text;

// An empty text gives a StyledText with no runs, not one run of no characters, so it compares
// equal to a title or abstract that was not set.
StyledText plainText(const std::string& text) { return text.empty() ? StyledText{} : StyledText{{text, style::plain}}; }

// A field that a row leaves out has its default on all three sides, and the loop still compares
// it. A row therefore also checks that nothing else was filled in: "pages: both" expects firstPage
// "e1002" and names no lastPage, so a leftover "4" from the feed fails it.
struct MergeCase {
    const char* what;
    // Designated initialisers have to follow the order in which the struct declares its members.
    // Citation has doi before issn and WorkRecord has issn before doi, which is why the two sides
    // of one row list them differently.
    Citation feed;
    WorkRecord work;
    Citation expected;
};

// The two Janes differ in the given name alone, so an expected list shows which side it came from.
// Where both sides have authors, the record's list replaces the feed's whole: {jane} against
// {group, janeInFull} gives the record's two in the record's order, with no matching person by
// person.
Person jane{"Doe", "J.", "", false};
Person janeInFull{"Doe", "Jane", "", false};
// An organisation has its whole name in the family name's place and the last flag set.
Person group{"Example Sleep Consortium", "", "", true};

// The record replaces authors, venue, volume, number, pages, date, ISSN, DOI and kind where it has
// them. The feed's title, abstract, URL, keywords and publisher stay, and the record fills them
// where they are empty, except that an article does not take the record's publisher.
TEST(WorkMerge, TheRecordWinsWhatItKnowsAndTheFeedKeepsWhatItSays) {
    // Dates and pages move as units, so that parts of two sources do not mix. With the feed at
    // 2021-3-5, a record of 2021 alone keeps month 3 and day 5, while a record of 2021-6 gives
    // month 6 and day 0, since the 5th belonged to March. With the feed at 2021-3, a record of
    // 2022 alone gives month 0. Zero stands for a part that is not known.
    const MergeCase cases[] = {
        {"authors: the feed's only", {.authors = {jane}}, {}, {.authors = {jane}}},
        {"authors: the record's only", {}, {.authors = {janeInFull, group}}, {.authors = {janeInFull, group}}},
        {"authors: both, the record wins", {.authors = {jane}}, {.authors = {group, janeInFull}},
         {.authors = {group, janeInFull}}},
        {"authors: neither", {}, {}, {}},
        {"journal: the feed's only", {.journal = "Feed Journal"}, {}, {.journal = "Feed Journal"}},
        {"journal: the record's only", {}, {.container = "Record Journal"}, {.journal = "Record Journal"}},
        {"journal: both", {.journal = "J. Ex."}, {.container = "Journal of Examples"}, {.journal = "Journal of Examples"}},
        {"volume, number, pages: the feed's only", {.volume = "1", .number = "2", .firstPage = "3", .lastPage = "4"}, {},
         {.volume = "1", .number = "2", .firstPage = "3", .lastPage = "4"}},
        {"volume, number, pages: the record's only", {}, {.volume = "5", .number = "6", .firstPage = "7", .lastPage = "8"},
         {.volume = "5", .number = "6", .firstPage = "7", .lastPage = "8"}},
        {"pages: both, the record's two ends together", {.firstPage = "3", .lastPage = "4"}, {.firstPage = "e1002"},
         {.firstPage = "e1002"}},
        {"date: the feed's only", {.year = 2021, .month = 3}, {}, {.year = 2021, .month = 3}},
        {"date: the record's only", {}, {.year = 2020, .month = 12}, {.year = 2020, .month = 12}},
        {"date: both, the record wins", {.year = 2021, .month = 3}, {.year = 2022, .month = 1},
         {.year = 2022, .month = 1}},
        {"date: a record's year alone keeps the feed's month of the same year", {.year = 2021, .month = 3},
         {.year = 2021}, {.year = 2021, .month = 3}},
        {"date: a record's year alone of another year has no month", {.year = 2021, .month = 3}, {.year = 2022},
         {.year = 2022}},
        {"date: the day goes with its month", {.year = 2021, .month = 3, .day = 5}, {.year = 2021, .month = 6},
         {.year = 2021, .month = 6}},
        {"date: the feed's day stays with the feed's month", {.year = 2021, .month = 3, .day = 5}, {.year = 2021},
         {.year = 2021, .month = 3, .day = 5}},
        {"date: the record's day", {.year = 2021, .month = 3, .day = 5}, {.year = 2021, .month = 6, .day = 1},
         {.year = 2021, .month = 6, .day = 1}},
        {"ISSN and DOI: both", {.doi = "10.5555/ABC", .issn = "1111-1111"}, {.issn = "2222-2222", .doi = "10.5555/abc"},
         {.doi = "10.5555/abc", .issn = "2222-2222"}},
        {"ISSN and DOI: the feed's only", {.doi = "10.5555/ABC", .issn = "1111-1111"}, {},
         {.doi = "10.5555/ABC", .issn = "1111-1111"}},
        {"title: the feed keeps its own", {.title = plainText("Feed title")}, {.title = "Record title"},
         {.title = plainText("Feed title")}},
        {"title: the record's where the feed has none", {}, {.title = "Record <i>title</i>"},
         {.title = {{"Record ", style::plain}, {"title", style::italic}}}},
        {"abstract: the feed keeps its own", {.abstract = plainText("Feed abstract.")},
         {.abstract = "<jats:p>Record abstract.</jats:p>"}, {.abstract = plainText("Feed abstract.")}},
        {"abstract: the record's where the feed has none", {},
         {.abstract = "<jats:p>Record abstract.</jats:p>"}, {.abstract = plainText("Record abstract.")}},
        {"abstract: neither", {}, {}, {}},
        {"url and keywords: the feed keeps its own", {.url = "https://feed.example.org/a", .keywords = {"Sleep"}},
         {.url = "https://record.example.org/a", .keywords = {"Memory"}},
         {.url = "https://feed.example.org/a", .keywords = {"Sleep"}}},
        {"url and keywords: the record's where the feed has none", {},
         {.url = "https://record.example.org/a", .keywords = {"Memory"}},
         {.url = "https://record.example.org/a", .keywords = {"Memory"}}},
        {"kind: an article", {}, {.kind = WorkKind::article}, {.kind = WorkKind::article}},
        {"kind: a preprint keeps its eprint and class", {.eprint = "2401.01234", .primaryClass = "cs.LG"},
         {.kind = WorkKind::preprint, .doi = "10.48550/arxiv.2401.01234"},
         {.doi = "10.48550/arxiv.2401.01234", .eprint = "2401.01234", .primaryClass = "cs.LG",
          .kind = WorkKind::preprint}},
        {"kind: a proceedings paper's container is its booktitle", {.journal = "Feed Proceedings", .publisher = ""},
         {.kind = WorkKind::proceedingsPaper, .container = "Proceedings of Examples", .publisher = "Example Press"},
         {.booktitle = "Proceedings of Examples", .publisher = "Example Press", .kind = WorkKind::proceedingsPaper}},
        {"kind: a chapter without a container keeps the feed's venue as its book", {.journal = "The Handbook",
                                                                                     .publisher = "Feed Press"},
         {.kind = WorkKind::bookChapter, .publisher = "Record Press"},
         {.booktitle = "The Handbook", .publisher = "Feed Press", .kind = WorkKind::bookChapter}},
        {"publisher: an article does not take the record's", {}, {.kind = WorkKind::article, .publisher = "Society"},
         {.kind = WorkKind::article}},
        {"what the record does not touch stays", {.publisher = "P", .pmid = "123", .note = "N"}, {.year = 2000},
         {.year = 2000, .publisher = "P", .pmid = "123", .note = "N"}},
    };
    for (const MergeCase& c : cases) {
        Citation merged = mergeWork(c.feed, c.work);
        const Citation& e = c.expected;
        // The fields are compared one by one, and with EXPECT, so a failing row names each field
        // that differs and the rows after it still run.
        EXPECT_EQ(merged.authors, e.authors) << c.what;
        EXPECT_EQ(merged.title, e.title) << c.what;
        EXPECT_EQ(merged.journal, e.journal) << c.what;
        // The kind decides which of journal and booktitle holds the venue, so a venue has to leave
        // one when it enters the other. The feed's journal "The Handbook" with a record of kind
        // bookChapter comes back as the booktitle, and the journal must then be empty.
        EXPECT_EQ(merged.booktitle, e.booktitle) << c.what;
        EXPECT_EQ(merged.year, e.year) << c.what;
        EXPECT_EQ(merged.month, e.month) << c.what;
        EXPECT_EQ(merged.day, e.day) << c.what;
        EXPECT_EQ(merged.volume, e.volume) << c.what;
        EXPECT_EQ(merged.number, e.number) << c.what;
        EXPECT_EQ(merged.firstPage, e.firstPage) << c.what;
        EXPECT_EQ(merged.lastPage, e.lastPage) << c.what;
        // The record's spelling wins even where the two DOIs differ in case alone: "10.5555/ABC"
        // becomes "10.5555/abc".
        EXPECT_EQ(merged.doi, e.doi) << c.what;
        EXPECT_EQ(merged.url, e.url) << c.what;
        EXPECT_EQ(merged.issn, e.issn) << c.what;
        EXPECT_EQ(merged.publisher, e.publisher) << c.what;
        // The lists are not joined: "Sleep" from the feed and "Memory" from the record give
        // "Sleep" alone.
        EXPECT_EQ(merged.keywords, e.keywords) << c.what;
        EXPECT_EQ(merged.pmid, e.pmid) << c.what;
        // The preprint row has a record without eprint or class, so both must survive from the
        // feed while the kind and DOI arrive from the record.
        EXPECT_EQ(merged.eprint, e.eprint) << c.what;
        EXPECT_EQ(merged.primaryClass, e.primaryClass) << c.what;
        EXPECT_EQ(merged.note, e.note) << c.what;
        // The record's abstract goes through the markup reader before it is stored, so
        // "<jats:p>Record abstract.</jats:p>" has to arrive as a single plain run without its
        // tags.
        EXPECT_EQ(merged.abstract, e.abstract) << c.what;
        EXPECT_EQ(merged.kind, e.kind) << c.what;
    }
}

// Italic, bold, sub and sup tags become run styles, with or without the jats prefix. Small
// capitals have no style here: the tag goes and the text stays as written, "dna" and not "DNA".
TEST(WorkMerge, ReadsRegistryMarkupAsInlineHtml) {
    // A heading runs on into the text after it: "Background" gains a full stop, while "Aims:"
    // already ends in punctuation and gains none. A leading label "Abstract" is dropped as a
    // heading, before a full stop or before a colon, but "Abstracts of talks stay" keeps its first
    // word because the word goes on. Neighbouring pieces of one style have to come out as one run,
    // as in " in dna. Second ", which spans a dropped tag and a paragraph break.
    const std::pair<std::string, StyledText> cases[] = {
        {"<jats:title>Abstract</jats:title><jats:p>Water <jats:italic>in vivo</jats:italic> and H<jats:sub>2</jats:sub>O"
         "<jats:sup>+</jats:sup> in <jats:sc>dna</jats:sc>.</jats:p><jats:p>Second <jats:bold>part</jats:bold>.</jats:p>",
         {{"Water ", style::plain}, {"in vivo", style::italic}, {" and H", style::plain}, {"2", style::subscript},
          {"O", style::plain}, {"+", style::superscript}, {" in dna. Second ", style::plain}, {"part", style::bold},
          {".", style::plain}}},
        {"<jats:sec><jats:title>Background</jats:title><jats:p>Sleep.</jats:p></jats:sec>"
         "<jats:sec><jats:title>Methods</jats:title><jats:p>Nights.</jats:p></jats:sec>",
         {{"Background. Sleep. Methods. Nights.", style::plain}}},
        {"<jats:sec><jats:title>Aims:</jats:title><jats:p>Sleep.</jats:p></jats:sec>", {{"Aims: Sleep.", style::plain}}},
        {"<italic>Unprefixed</italic> JATS <title>too</title>", {{"Unprefixed", style::italic}, {" JATS too.", style::plain}}},
        // Copernicus writes the label into the text.
        {"<jats:p>Abstract. During the last glacial termination</jats:p>",
         {{"During the last glacial termination", style::plain}}},
        {"abstract: lower case too", {{"lower case too", style::plain}}},
        {"Abstracts of talks stay", {{"Abstracts of talks stay", style::plain}}},
        // A title escaped twice is read once more.
        {"The \u03b4&amp;lt;sup&amp;gt;13&amp;lt;/sup&amp;gt;C decline",
         {{"The \u03b4", style::plain}, {"13", style::superscript}, {"C decline", style::plain}}},
        {"CO<sub>2</sub> in <i>E.&#xa0;coli</i> &amp; <scp>dna</scp>",
         {{"CO", style::plain}, {"2", style::subscript}, {" in ", style::plain}, {"E.\u00a0coli", style::italic},
          {" & dna", style::plain}}},
        {"<jats:p list-type=\"x\">Attributes go</jats:p>", {{"Attributes go", style::plain}}},
        {"A plain <abstract> with a < sign", {{"A plain with a < sign", style::plain}}},
        {"Ends in a broken <jats:italic", {{"Ends in a broken", style::plain}}},
    };
    for (const auto& [markup, expected] : cases) {
        std::optional<StyledText> text = registryMarkupText(markup);
        // This has to stop the test before the dereference below, since an empty optional holds no
        // text to compare.
        ASSERT_TRUE(text.has_value()) << markup;
        EXPECT_EQ(*text, expected) << markup;
    }
    // A label with nothing after it is no abstract. The result is nullopt and not an empty text,
    // so a caller can tell that there is nothing to take.
    EXPECT_EQ(registryMarkupText("<jats:title>Abstract</jats:title>"), std::nullopt);
    EXPECT_EQ(registryMarkupText("Abstract. "), std::nullopt);
    // White space alone counts as nothing too.
    EXPECT_EQ(registryMarkupText("  "), std::nullopt);
}

TEST(WorkMerge, ReadsTheCharacterReferencesOfKeywords) {
    WorkRecord work;
    // A keyword is a plain string, so a decoded "&lt;" stays as a character and does not open a
    // tag: "(&lt;20 L)" must become "(<20 L)" with the rest of the text intact.
    work.keywords = {"Water (&lt;20 L)", "knowledge &amp; systems", "Plain"};
    // The feed is left empty because keywords of its own would win and the record's would not be
    // read.
    EXPECT_EQ(mergeWork({}, work).keywords, (std::vector<std::string>{"Water (<20 L)", "knowledge & systems", "Plain"}));
}

// DataCite gives a subject once for each scheme it is classified in
// ("FOS: Medical engineering" twice): the entry takes it once.
TEST(WorkMerge, TakesEachKeywordOnce) {
    WorkRecord work;
    // The repeated subject is the same byte for byte. "Plain" and "plain" differ in case and count
    // as two keywords.
    work.keywords = {"90301 Biomaterials", "FOS: Medical engineering", "FOS: Medical engineering", "Plain", "plain"};
    // Five keywords go in and four come out, in the order in which each first appeared.
    EXPECT_EQ(mergeWork({}, work).keywords,
              (std::vector<std::string>{"90301 Biomaterials", "FOS: Medical engineering", "Plain", "plain"}));
}

}  // namespace
}  // namespace feedbib::enrich
