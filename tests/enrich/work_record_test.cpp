// A registry's answer read into a work's record: the two registries'
// shapes, each kind of work, names, dates and pages, and answers that are
// not JSON or not of the shape. The answers are in the shape the
// registries document, with invented values.
#include "enrich/work_record.hpp"

#include <gtest/gtest.h>


// The tables name only the fields each case is about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
namespace feedbib::enrich {
namespace {

using record::Person;
using record::WorkKind;

// Puts the message into the envelope as it is, without quoting or checking it. The caller has to
// pass a whole JSON value, which need not be an object: the refusal test passes a quoted text to
// get a message of the wrong type.
std::string crossref(const std::string& message) {
    // The raw string's own delimiter lets JSON quotes and brackets stand unescaped. The envelope's
    // object stays open at the end of the raw text, and the last brace closes it after the
    // message.
    return R"json({"status":"ok","message-type":"work","message-version":"1.0.0","message":)json" + message + "}";
}

// The values that are read sit under data.attributes. The id beside them is a filler: rows whose
// attributes have no doi expect an empty DOI and not "x", so the DOI has to come from the
// attributes.
std::string datacite(const std::string& attributes) {
    return R"json({"data":{"id":"x","type":"dois","attributes":)json" + attributes + R"json(,"relationships":{}}})json";
}

// The first rows fill WorkRecord by position: authors, kind, container, year, month, day, volume,
// number, the two pages, ISSN, DOI, URL, publisher, keywords, title, abstract, editors. A member
// added to the struct between these would shift the values of those rows, so new members belong
// after them, or the rows have to be given names.
struct RecordCase {
    // Printed with each failure, as the rows have no other name.
    const char* what;
    // Passed to the reader along with the answer, so the shape is stated and not guessed from the
    // text. The same idea sits in different places: a journal's name is the first container-title
    // at Crossref, container.title at DataCite and fulljournalname at PubMed, with source where
    // that is missing.
    Registry registry;
    // The whole body of the answer. The PubMed rows have no wrapper function and spell theirs out.
    // Inside the raw strings a backslash and n are a JSON escape and not a C++ one, so the first
    // title reaches the reader with a real line break, and its runs of white space have to shrink
    // to "Tidal rhythms of the estuary".
    std::string answer;
    // Compared as a whole, so a field that is filled without being named here fails the row. The
    // citable flag is true by default, and the records of a journal and of a journal issue expect
    // false, because they describe a container and not a work one could cite.
    WorkRecord expected;
};

// Crossref's dates have an order. The first row has print in June and online in March, and takes
// issued, 2021-3-5. Without issued, print wins over online, even as a bare 2022 against
// 2021-12-24. A date of null is passed over, so the dissertation falls through to approved,
// 2020-5-25. Month 13 is dropped and its year kept. At DataCite the date of type Issued wins over
// Submitted, so "2024-01" gives month 1 and day 0 although a full date stands beside it.
TEST(WorkRecord, ReadsEveryKindOfWorkFromBothRegistries) {
    // The kind changes what a container means. A chapter with two container titles has a book and
    // a series, and their order does not settle which is which: the book is second in the Springer
    // row and first in the next. A monograph's container is its series, and a DataCite thesis's
    // container is its institution, whose volume "Diss." and first page "2014" are then dropped.
    // For a DataCite text the resourceType decides: "blog post" gives other, although its bibtex
    // says article.
    const RecordCase cases[] = {
        {"a journal article", Registry::crossref,
         crossref(R"json({"DOI":"10.5555/jes.2021.0042","type":"journal-article","publisher":"Example Society",
            "title":["Tidal   rhythms of\nthe estuary"],"container-title":["Journal of Example Studies"],
            "short-container-title":["J. Ex. Stud."],
            "author":[{"given":"Mei","family":"Tanaka","sequence":"first","affiliation":[]},
                      {"given":"Oliver","family":"Grant","suffix":"Jr.","ORCID":"https://orcid.org/0000-0000-0000-0000"}],
            "published-print":{"date-parts":[[2021,6,1]]},"published-online":{"date-parts":[[2021,3,5]]},
            "issued":{"date-parts":[[2021,3,5]]},"volume":"143","issue":"9","page":"3456-3462",
            "ISSN":["0000-0001","0000-0002"],"URL":"https://doi.org/10.5555/jes.2021.0042",
            "resource":{"primary":{"URL":"https://journal.example.org/articles/42"}},
            "subject":["Oceanography"],"reference":[{"key":"r1","DOI":"10.5555/other"}]})json"),
         {{{"Tanaka", "Mei", "", false}, {"Grant", "Oliver", "Jr.", false}}, WorkKind::article,
          "Journal of Example Studies", 2021, 3, 5, "143", "9", "3456", "3462", "0000-0001",
          "10.5555/jes.2021.0042", "https://journal.example.org/articles/42", "Example Society", {"Oceanography"},
          "Tidal rhythms of the estuary", ""}},
        {"a preprint at Crossref", Registry::crossref,
         crossref(R"json({"DOI":"10.5555/2024.01.02.123456","type":"posted-content","subtype":"preprint",
            "title":["A preprint"],"author":[{"given":"Ana","family":"Silva"}],
            "posted":{"date-parts":[[2024,1,3]]},"issued":{"date-parts":[[2024,1,3]]},"institution":[{"name":"exampleRxiv"}]})json"),
         {{{"Silva", "Ana", "", false}}, WorkKind::preprint, "", 2024, 1, 3, "", "", "", "", "",
          "10.5555/2024.01.02.123456", "", "", {}, "A preprint", ""}},
        {"a preprint at DataCite", Registry::datacite,
         datacite(R"json({"doi":"10.48550/arxiv.2401.01234","url":"https://arxiv.org/abs/2401.01234",
            "types":{"resourceTypeGeneral":"Preprint","resourceType":"Article"},
            "creators":[{"name":"Doe, Jane","nameType":"Personal","givenName":"Jane","familyName":"Doe","affiliation":[]}],
            "titles":[{"title":"Learning to sleep"}],"publisher":"arXiv","publicationYear":2024,
            "subjects":[{"subject":"Machine Learning (cs.LG)"},{"subject":"FOS: Computer and information sciences","subjectScheme":"Fields of Science and Technology (FOS)"}],
            "dates":[{"date":"2024-01-02","dateType":"Submitted"},{"date":"2024-01","dateType":"Issued"}],
            "descriptions":[{"description":"Versions note","descriptionType":"Other"},
                            {"description":"We teach a model to sleep.","descriptionType":"Abstract"}]})json"),
         {{{"Doe", "Jane", "", false}}, WorkKind::preprint, "", 2024, 1, 0, "", "", "", "", "",
          "10.48550/arxiv.2401.01234", "https://arxiv.org/abs/2401.01234", "arXiv",
          {"Machine Learning (cs.LG)", "FOS: Computer and information sciences"}, "Learning to sleep",
          "We teach a model to sleep."}},
        {"a proceedings paper", Registry::crossref,
         crossref(R"json({"DOI":"10.5555/conf.2022.7","type":"proceedings-article","publisher":"Example Press",
            "title":["Fast sorting"],"container-title":["Proceedings of the Example Conference"],
            "author":[{"given":"Li","family":"Wei"}],"issued":{"date-parts":[[2022,7]]},"page":"70-79"})json"),
         {{{"Wei", "Li", "", false}}, WorkKind::proceedingsPaper, "Proceedings of the Example Conference", 2022, 7, 0,
          "", "", "70", "79", "", "10.5555/conf.2022.7", "", "Example Press", {}, "Fast sorting", ""}},
        {"a book chapter", Registry::crossref,
         crossref(R"json({"DOI":"10.5555/book.3.ch2","type":"book-chapter","publisher":"Example Books",
            "title":["Roots"],"container-title":["The Example Handbook"],"editor":[{"given":"E","family":"Ditor"}],
            "author":[{"given":"Sam","family":"Reed"}],"published-print":{"date-parts":[[2019]]},"page":"21-40"})json"),
         {{{"Reed", "Sam", "", false}}, WorkKind::bookChapter, "The Example Handbook", 2019, 0, 0, "", "", "21", "40",
          "", "10.5555/book.3.ch2", "", "Example Books", {}, "Roots", "", {{"Ditor", "E", "", false}}}},
        {"organisations as authors", Registry::crossref,
         crossref(R"json({"DOI":"10.5555/x1","type":"journal-article","container-title":[],"short-container-title":["Ex. J."],
            "author":[{"name":"Example Sleep Consortium","sequence":"first"},{"given":"Plato"},{},{"family":"Kim","given":"Yu"}]})json"),
         {{{"Example Sleep Consortium", "", "", true}, {"Plato", "", "", false}, {"Kim", "Yu", "", false}},
          WorkKind::article, "Ex. J.", 0, 0, 0, "", "", "", "", "", "10.5555/x1", "", "", {}, "", ""}},
        {"organisations at DataCite", Registry::datacite,
         datacite(R"json({"doi":"10.5281/zenodo.1","types":{"resourceTypeGeneral":"Software"},
            "creators":[{"name":"Example Lab","nameType":"Organizational"},{"name":"The Example Team"},
                        {"name":"Rossi, Sofia","givenName":"Sofia","familyName":"Rossi"}],
            "titles":[{"title":"sleeptools"}],"publicationYear":"2023","container":{}})json"),
         {{{"Example Lab", "", "", true}, {"The Example Team", "", "", true}, {"Rossi", "Sofia", "", false}},
          WorkKind::software, "", 2023, 0, 0, "", "", "", "", "", "10.5281/zenodo.1", "", "", {}, "sleeptools", ""}},
        {"a journal article at DataCite", Registry::datacite,
         datacite(R"json({"doi":"10.5555/dc.9","types":{"resourceTypeGeneral":"JournalArticle"},
            "container":{"type":"Journal","title":"Example Letters","volume":"3"},"publicationYear":2020,
            "dates":[{"date":"2020-11-30","dateType":"Issued"}]})json"),
         {.kind = WorkKind::article, .container = "Example Letters", .year = 2020, .month = 11, .day = 30, .volume = "3",
          .doi = "10.5555/dc.9"}},
        {"a missing month, online before print", Registry::crossref,
         crossref(R"json({"published-print":{"date-parts":[[2022]]},"published-online":{"date-parts":[[2021,12,24]]}})json"),
         {.year = 2022}},
        {"an unknown date", Registry::crossref,
         crossref(R"json({"published-print":{"date-parts":[[null]]},"published-online":{"date-parts":[[2021,13]]}})json"),
         {.year = 2021}},
        {"an article number", Registry::crossref,
         crossref(R"json({"article-number":"e1002","volume":"12"})json"),
         {.volume = "12", .firstPage = "e1002"}},
        {"pages beat an article number, a single page", Registry::crossref,
         crossref(R"json({"article-number":"e1002","page":"e1002"})json"),
         {.firstPage = "e1002"}},
        {"a JATS abstract", Registry::crossref,
         crossref(R"json({"abstract":"<jats:title>Abstract</jats:title><jats:p>Water <jats:italic>in vivo</jats:italic>.</jats:p>"})json"),
         {.abstract = "<jats:title>Abstract</jats:title><jats:p>Water <jats:italic>in vivo</jats:italic>.</jats:p>"}},
        {"markup in a title", Registry::crossref,
         crossref(R"json({"title":["","CO<sub>2</sub> in <i>E. coli</i> and <scp>dna</scp>"],"type":"report"})json"),
         {.kind = WorkKind::report, .title = "CO<sub>2</sub> in <i>E. coli</i> and <scp>dna</scp>"}},
        {"a Springer chapter, its series named first", Registry::crossref,
         crossref(R"json({"DOI":"10.5555/978-0-00-000000-2_1","type":"book-chapter","publisher":"Example Nature",
            "publisher-location":"Cham","container-title":["ExampleBriefs in Estuary Sciences","Tides and Their Birds"],
            "ISBN":["9780000000002","9780000000019"],"isbn-type":[{"value":"9780000000002","type":"print"}],
            "ISSN":["1234-5679"],"issn-type":[{"value":"1234-5679","type":"print"}],"subtitle":[],"page":"1-13",
            "issued":{"date-parts":[[2018]]}})json"),
         {.kind = WorkKind::bookChapter, .container = "Tides and Their Birds", .year = 2018, .firstPage = "1",
          .lastPage = "13", .issn = "1234-5679", .doi = "10.5555/978-0-00-000000-2_1", .publisher = "Example Nature",
          .series = "ExampleBriefs in Estuary Sciences", .address = "Cham", .isbn = "9780000000002"}},
        {"a chapter, its book named first", Registry::crossref,
         crossref(R"json({"type":"book-chapter","container-title":["Advances in Example Computing","Lecture Notes in Examples"],
            "ISSN":["0302-0000"],"page":"27-27"})json"),
         {.kind = WorkKind::bookChapter, .container = "Advances in Example Computing", .firstPage = "27",
          .issn = "0302-0000", .series = "Lecture Notes in Examples"}},
        {"a monograph in a series, with editors and a subtitle", Registry::crossref,
         crossref(R"json({"type":"monograph","title":["Birds of the Shore"],"subtitle":["A Survey"],
            "container-title":["Example Research Series"],"editor":[{"given":"Ana","family":"Ditor","sequence":"first"}],
            "edition-number":"2","ISBN":["0875900000"],"publisher":"Example Union","volume":"35"})json"),
         {.kind = WorkKind::book, .volume = "35", .publisher = "Example Union", .title = "Birds of the Shore: A Survey",
          .editors = {{"Ditor", "Ana", "", false}}, .series = "Example Research Series", .isbn = "0875900000",
          .edition = "2"}},
        {"a dissertation, dated when approved", Registry::crossref,
         crossref(R"json({"type":"dissertation","publisher":"Example University Library","container-title":[],
            "institution":[{"name":"The University of Example","department":["School of Examples"]}],
            "approved":{"date-parts":[[2020,5,25]]},"issued":{"date-parts":[[null]]}})json"),
         {.kind = WorkKind::thesis, .year = 2020, .month = 5, .day = 25, .publisher = "Example University Library",
          .institution = "The University of Example"}},
        {"a report", Registry::crossref,
         crossref(R"json({"type":"report","publisher":"Office of Example Information",
            "institution":[{"name":"Example Energy Laboratory","place":["Golden"]},{"name":"EXDOE"}],
            "issued":{"date-parts":[[2010,2]]}})json"),
         {.kind = WorkKind::report, .year = 2010, .month = 2, .publisher = "Office of Example Information",
          .institution = "Example Energy Laboratory"}},
        {"a journal's own record is no work", Registry::crossref,
         crossref(R"json({"type":"journal","title":["Example Ecology"],"ISSN":["1111-2222"]})json"),
         {.kind = WorkKind::other, .issn = "1111-2222", .title = "Example Ecology", .citable = false}},
        {"an issue's own record is no work", Registry::crossref,
         crossref(R"json({"type":"journal-issue","container-title":["Example Transplantation"],"volume":"16"})json"),
         {.kind = WorkKind::other, .container = "Example Transplantation", .volume = "16", .citable = false}},
        {"a dataset at DataCite, its publisher an object", Registry::datacite,
         datacite(R"json({"doi":"10.5061/dryad.x2","types":{"resourceTypeGeneral":"Dataset","bibtex":"misc","citeproc":"dataset","ris":"DATA"},
            "creators":[{"name":"Levy, Fran","affiliation":[]},{"name":"YUE SHI","nameType":"Personal"},
                        {"name":"Lab For Example And Near Space Studies"},{"name":"Test Person"}],
            "publisher":{"name":"Dryad"},"version":"7","publicationYear":2019,
            "titles":[{"title":"Shore counts"},{"title":"Raw tallies","titleType":"Subtitle"}]})json"),
         {.authors = {{"Levy", "Fran", "", false}, {"SHI", "YUE", "", false},
                      {"Lab For Example And Near Space Studies", "", "", true}, {"Person", "Test", "", false}},
          .kind = WorkKind::dataset, .year = 2019, .doi = "10.5061/dryad.x2", .publisher = "Dryad",
          .title = "Shore counts: Raw tallies", .edition = "7"}},
        {"a DataCite text that is a thesis", Registry::datacite,
         datacite(R"json({"types":{"resourceTypeGeneral":"Text","resourceType":"Dissertation","bibtex":"phdthesis"},
            "container":{"type":"Series","title":"University of Example","volume":"Diss.","firstPage":"2014"},
            "publisher":"Example Synchrotron"})json"),
         {.kind = WorkKind::thesis, .publisher = "Example Synchrotron", .institution = "University of Example"}},
        {"a DataCite text that is a journal article", Registry::datacite,
         datacite(R"json({"types":{"resourceTypeGeneral":"Text","resourceType":"Journal Article","bibtex":"article"},
            "container":{"type":"Series","title":"Example Journal of Teaching","firstPage":"25","lastPage":"25"}})json"),
         {.kind = WorkKind::article, .container = "Example Journal of Teaching", .firstPage = "25"}},
        {"a DataCite text of no kind", Registry::datacite,
         datacite(R"json({"types":{"resourceTypeGeneral":"Text","resourceType":"blog post","bibtex":"article","citeproc":"article-journal"}})json"),
         {.kind = WorkKind::other}},
        {"DataCite editors among the contributors", Registry::datacite,
         datacite(R"json({"types":{"resourceTypeGeneral":"ConferencePaper"},
            "contributors":[{"name":"Roe, Kim","contributorType":"Editor","givenName":"Kim","familyName":"Roe"},
                            {"name":"Example Host","contributorType":"HostingInstitution","nameType":"Organizational"}],
            "container":{"type":"Series","title":"Example Proceedings, Volume 22","volume":"22","firstPage":"93","lastPage":"105"}})json"),
         {.kind = WorkKind::proceedingsPaper, .container = "Example Proceedings, Volume 22", .volume = "22",
          .firstPage = "93", .lastPage = "105", .editors = {{"Roe", "Kim", "", false}}}},
        {"a PubMed summary", Registry::pubmed,
         R"json({"result":{"uids":["38000001"],"38000001":{"uid":"38000001","pubdate":"2024 Mar 5","source":"J Ex Sleep",
            "authors":[{"name":"Okafor A","authtype":"Author"},{"name":"van der Berg JM","authtype":"Author"},
                       {"name":"Example Sleep Group","authtype":"CollectiveName"}],
            "title":"Naps of mice.","volume":"12","issue":"3","pages":"1123-45","issn":"","essn":"1234-5679",
            "articleids":[{"idtype":"pubmed","value":"38000001"},{"idtype":"doi","value":"10.5555/naps.1"},
                          {"idtype":"pmc","value":"PMC9000001"}],"fulljournalname":"Journal of Example Sleep"}}})json",
         {.authors = {{"Okafor", "A.", "", false}, {"van der Berg", "J. M.", "", false}, {"Example Sleep Group", "", "", true}},
          .kind = WorkKind::article, .container = "Journal of Example Sleep", .year = 2024, .month = 3, .day = 5,
          .volume = "12", .number = "3", .firstPage = "1123", .lastPage = "1145", .issn = "1234-5679",
          .doi = "10.5555/naps.1", .title = "Naps of mice", .pmid = "38000001", .pmcid = "PMC9000001"}},
        {"a PubMed summary of a month range, one page", Registry::pubmed,
         R"json({"result":{"uids":["1"],"1":{"uid":"1","pubdate":"2019 Mar-Apr","pages":"e7","source":"J Ex"}}})json",
         {.kind = WorkKind::article, .container = "J Ex", .year = 2019, .month = 3, .firstPage = "e7", .pmid = "1"}},
        {"nulls are no values", Registry::crossref,
         crossref(R"json({"volume":null,"title":null,"author":null,"ISSN":[null,"1111-2222"]})json"),
         {.issn = "1111-2222"}},
    };
    // Names and pages hold the finest cases. "Levy, Fran" splits at the comma and "Test Person" at
    // the space, while "Lab For Example And Near Space Studies" is taken as an organisation. A
    // lone given name, "Plato", moves to the family name, and an author with no name is left out.
    // PubMed's "van der Berg JM" becomes "van der Berg" with "J. M.". Pages "1123-45" are
    // shortened and give 1123 and 1145, and "27-27" gives a first page alone.
    for (const RecordCase& c : cases) {
        // One call gives both the record and a reduced copy of the answer, kept, which the second
        // half of the loop feeds back in.
        Result<ReadAnswer> read = readAnswer(c.registry, c.answer);
        // A refused answer has no record to look at, so the test ends here and prints the reader's
        // message.
        ASSERT_TRUE(read.ok()) << c.what << ": " << read.message();
        WorkRecord expected = c.expected;
        // Titles and abstracts keep their markup at this stage: "CO<sub>2</sub>" stays as it is in
        // the record, and the merge turns it into styled runs.
        EXPECT_EQ(read->record, expected) << c.what;
        // What is kept reads back as the same record.
        Result<ReadAnswer> again = readAnswer(c.registry, read->kept);
        // The reduced copy has to keep enough of the envelope to be read as an answer of the same
        // registry. On failure the copy itself is printed, as that is what went wrong.
        ASSERT_TRUE(again.ok()) << c.what << ": " << read->kept;
        // This ties the two outputs together. If the reader starts to use another member of the
        // answer without also keeping it, the second record lacks that value and the row that has
        // it fails here.
        EXPECT_EQ(again->record, read->record) << c.what;
        // Reducing a reduced answer changes nothing, so a copy can be read and written again any
        // number of times and stay the same bytes.
        EXPECT_EQ(again->kept, read->kept) << c.what;
    }
}

// The long parts of an answer, such as its reference list and the affiliations of its authors,
// must not reach the copy. The envelope is cut as well: status and message-version go, and
// message-type stays.
TEST(WorkRecord, KeepsOnlyWhatItReads) {
    // The author has given before family here, and the expected text has them the other way round,
    // so the order of the input does not carry over.
    Result<ReadAnswer> read = readAnswer(
        Registry::crossref,
        crossref(R"json({"DOI":"10.5555/a","reference":[{"key":"r1","unstructured":"A long reference list"}],
                      "author":[{"given":"A","family":"B","affiliation":[{"name":"Somewhere"}]}]})json"));
    ASSERT_TRUE(read.ok());
    // An exact comparison of bytes, so spacing and order count too. There is no white space, and
    // the members are sorted by byte: "DOI" before "author", since capitals come first, and
    // "message" before "message-type". A new member of the copy has to fit this order.
    EXPECT_EQ(read->kept,
              R"json({"message":{"DOI":"10.5555/a","author":[{"family":"B","given":"A"}]},"message-type":"work"})json");
}

// A refusal has one of two messages. "malformed answer" is for bytes that are not read as JSON at
// all, and "unexpected answer" is for JSON that parses but has the wrong shape.
TEST(WorkRecord, RefusesAnswersOfAnotherShape) {
    // Two of these are less plain than the rest. The 200 nested arrays are balanced, yet refused,
    // so the depth of nesting is bounded below that. The last one is sound JSON but for the byte
    // 0xff, which cannot occur in UTF-8. In that literal the hex escape ends at the backslash
    // after it, so the quote that follows is a character of its own.
    const std::pair<Registry, std::string> malformed[] = {
        {Registry::crossref, "Resource not found."},
        {Registry::crossref, R"json({"message":{"DOI":"10.5555/a")json"},
        {Registry::datacite, ""},
        {Registry::crossref, std::string(200, '[') + std::string(200, ']')},
        {Registry::crossref, "{\"message\":{\"title\":[\"\xff\"]}}"},
    };
    for (const auto& [registry, answer] : malformed) {
        Result<ReadAnswer> read = readAnswer(registry, answer);
        // Ends the test if the answer was accepted, as the message below belongs to a refusal.
        ASSERT_FALSE(read.ok()) << answer;
        EXPECT_EQ(read.message(), "malformed answer") << answer;
    }
    // One value of the wrong type refuses the whole answer, and no partial record comes back. Null
    // differs from a wrong type: "volume":null above reads as no volume, while "volume":12 is
    // refused. A value of the right type but out of range is milder still, as month 13 is dropped
    // where the year 2021.5 is refused. The registries differ as well: DataCite's publicationYear
    // may be the text "2023", but a Crossref date part "2021" in quotes is refused.
    const std::pair<Registry, std::string> unexpected[] = {
        {Registry::crossref, R"json([1,2])json"},
        {Registry::crossref, R"json({"status":"ok","message-type":"work-list","message":{"items":[]}})json"},
        {Registry::crossref, R"json({"status":"ok"})json"},
        {Registry::crossref, crossref(R"json({"volume":12})json")},
        {Registry::crossref, crossref(R"json({"title":"Not a list"})json")},
        {Registry::crossref, crossref(R"json({"title":[12]})json")},
        {Registry::crossref, crossref(R"json({"author":[{"family":7}]})json")},
        {Registry::crossref, crossref(R"json({"author":["Jane Doe"]})json")},
        {Registry::crossref, crossref(R"json({"issued":{"date-parts":[["2021"]]}})json")},
        {Registry::crossref, crossref(R"json({"issued":{"date-parts":[[2021.5]]}})json")},
        {Registry::crossref, crossref(R"json({"issued":{"date-parts":[2021]}})json")},
        {Registry::crossref, crossref(R"json({"issued":"2021"})json")},
        {Registry::crossref, crossref(R"json("a text")json")},
        {Registry::datacite, R"json({"data":[]})json"},
        {Registry::datacite, R"json({"errors":[{"status":"404","title":"The resource you are looking for doesn't exist."}]})json"},
        {Registry::datacite, datacite(R"json({"publicationYear":2020.5})json")},
        {Registry::datacite, datacite(R"json({"creators":{"name":"A"}})json")},
        {Registry::datacite, datacite(R"json({"titles":[{"title":["A"]}]})json")},
        {Registry::datacite, datacite(R"json({"types":{"resourceTypeGeneral":3}})json")},
        {Registry::datacite, datacite(R"json({"container":{"title":false}})json")},
    };
    for (const auto& [registry, answer] : unexpected) {
        Result<ReadAnswer> read = readAnswer(registry, answer);
        ASSERT_FALSE(read.ok()) << answer;
        // The message is the same for each shape, so it does not tell which member was wrong. The
        // answer is printed beside it for that reason.
        EXPECT_EQ(read.message(), "unexpected answer") << answer;
    }
}

// The two functions are inverses for these registries: a name that registryName gives is turned
// back into its registry by registryNamed.
TEST(WorkRecord, NamesTheRegistries) {
    EXPECT_EQ(registryName(Registry::crossref), "crossref");
    EXPECT_EQ(registryName(Registry::datacite), "datacite");
    EXPECT_EQ(registryNamed("datacite"), Registry::datacite);
    EXPECT_EQ(registryNamed("crossref"), Registry::crossref);
    // The match is exact, case included, and an unknown name gives nullopt and not some default
    // registry, so a caller has to handle it.
    EXPECT_EQ(registryNamed("Crossref"), std::nullopt);
}

}  // namespace
}  // namespace feedbib::enrich
