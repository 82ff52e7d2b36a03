#include "reading/feed_reader.hpp"

#include "io/byte_source.hpp"
#include "xml/xml_document.hpp"

#include "styled_text_tags.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace feedbib::reading {
namespace {

using io::ByteSource;
using xml::XmlDocument;

// A field of a citation and its value, written plainly: persons as
// "Family, Suffix, Given" joined by " and ", a group in braces, styled runs
// with their styles as tags, pages as "first--last".
using Fields = std::vector<std::pair<std::string, std::string>>;

std::string describePersons(const std::vector<record::Person>& persons) {
    std::string out;
    for (const record::Person& person : persons) {
        if (!out.empty()) out += " and ";
        if (person.isGroup) {
            out += "{" + person.family + "}";
            continue;
        }
        out += person.family;
        if (!person.suffix.empty()) out += ", " + person.suffix;
        if (!person.given.empty()) out += ", " + person.given;
    }
    return out;
}

// Every field with a value, in the order of the record.
Fields describe(const record::Citation& citation) {
    Fields fields;
    auto add = [&fields](const char* name, std::string value) {
        if (!value.empty()) fields.emplace_back(name, std::move(value));
    };
    add("author", describePersons(citation.authors));
    add("title", html::describeStyled(citation.title));
    add("journal", citation.journal);
    add("year", citation.year != 0 ? std::to_string(citation.year) : "");
    add("month", citation.month != 0 ? std::to_string(citation.month) : "");
    add("volume", citation.volume);
    add("number", citation.number);
    add("pages", citation.lastPage.empty() ? citation.firstPage : citation.firstPage + "--" + citation.lastPage);
    add("doi", citation.doi);
    add("url", citation.url);
    add("issn", citation.issn);
    add("publisher", citation.publisher);
    std::string keywords;
    for (const std::string& keyword : citation.keywords) keywords += (keywords.empty() ? "" : ", ") + keyword;
    add("keywords", keywords);
    add("pmid", citation.pmid);
    add("eprint", citation.eprint);
    add("primaryclass", citation.primaryClass);
    add("note", citation.note);
    add("abstract", html::describeStyled(citation.abstract));
    return fields;
}

struct Reading {
    Status status = Status::success();
    std::vector<Fields> citations;
};

Reading readDocument(ByteSource source, const std::string& name) {
    Result<std::unique_ptr<XmlDocument>> document = XmlDocument::open(std::move(source), name);
    EXPECT_TRUE(document.ok()) << name << ": " << document.message();
    Reading reading;
    if (!document) return reading;
    reading.status = readCitations(**document, [&reading](record::Citation c) { reading.citations.push_back(describe(c)); });
    return reading;
}

Reading readFixture(const std::string& fixture) {
    std::string path = std::string(CITE_FIXTURE_DIR) + "/" + fixture;
    Result<ByteSource> source = ByteSource::fromFile(path);
    EXPECT_TRUE(source.ok()) << source.message();
    // The leading white space that some feeds start with is the caller's
    // to skip: the XML parser refuses it.
    Result<ByteSource> trimmed = source->afterLeadingWhiteSpace();
    EXPECT_TRUE(trimmed.ok()) << trimmed.message();
    return readDocument(std::move(*trimmed), fixture);
}

Reading readText(const std::string& xml) { return readDocument(ByteSource::fromBytes(xml), "test.xml"); }

struct FeedCase {
    std::string document;  // a fixture's file name, or the text of a feed
    std::vector<Fields> citations;
};

void expectCitations(const Reading& reading, const FeedCase& expected) {
    EXPECT_TRUE(reading.status.ok()) << reading.status.message();
    ASSERT_EQ(reading.citations.size(), expected.citations.size());
    for (std::size_t i = 0; i < expected.citations.size(); ++i)
        EXPECT_EQ(reading.citations[i], expected.citations[i]) << "item " << i;
}

// Each fixture has the shape of one publisher's real feed; every field each
// of its items gives, and no other.
TEST(FeedReader, EachFeedShapeGivesItsCitationsFieldByField) {
    const FeedCase cases[] = {
        {"nature_rss1_prism2.xml",
         {{{"author", "Pereira, Ana and Nowak, Tomasz and van Bergen, Ludwig"},
           {"title", "A macrocycle that folds twice"},
           {"journal", "Nature Chemistry"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1038/s41557-021-00611-2"},
           {"url", "https://www.nature.com/articles/s41557-021-00611-2"},
           {"issn", "1755-4330"},
           {"publisher", "Nature Publishing Group"},
           // The citation paragraph that opens the description is no part of
           // the abstract.
           {"abstract",
            "A twelve-membered ring made in four steps folds into two shapes that trade places when the solvent "
            "changes."}},
          {{"author", "De Freitas, Julian"},
           {"title", "Catalysis in <i>confined</i> water"},  // dc:title before title
           {"journal", "Nature Chemistry"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1038/s41557-021-00637-6"},
           {"url", "https://www.nature.com/articles/s41557-021-00637-6"},
           {"issn", "1755-4330"},
           {"publisher", "Nature Publishing Group"},
           {"abstract", "Water held in a porous cage speeds up an invented reaction \u2013 tenfold."}},
          {{"author", "Tanaka, Mei and Grant, Oliver"},
           {"title", "Light-driven ratchets built from two rotors"},
           {"journal", "Nature Chemistry"},
           {"year", "2021"},
           {"month", "4"},
           {"volume", "13"},
           {"number", "4"},
           {"pages", "301--309"},
           {"doi", "10.1038/s41557-021-00650-9"},
           {"url", "https://www.nature.com/articles/s41557-021-00650-9"},
           {"issn", "1755-4330"},
           {"publisher", "Nature Publishing Group"},
           {"abstract", "Two coupled rotors turn one way only under visible light."}}}},
        {"atypon_rss1_prism12.xml",
         // The first item's publicationName is its own title: the journal
         // and the volume come from its citation-style dc:source.
         {{{"author", "Lopez, Maria and Dahl, Henrik and Raman, Priya"},
           {"title", "Tidal pools as nurseries for three invented gobies"},
           {"journal", "Journal of Coastal Ecology"},
           {"year", "2018"},
           {"month", "12"},
           {"volume", "12"},
           {"pages", "201--219"},
           {"doi", "10.1080/21664250.2018.1550011"},
           {"url", "https://journals.example.org/doi/abs/10.1080/21664250.2018.1550011"},
           {"publisher", "Example Academic Press"},
           {"abstract", "Counts over two winters show the pools shelter more young fish than the open shore."}},
          // Volume and number without a digit, a page "n/a", and a
          // description that is only a citation line: none of them a value.
          {{"author", "Okafor, Chidi"},
           {"title", "Salt marsh edges after a storm season"},
           {"journal", "Journal of Coastal Ecology"},
           {"year", "2018"},
           {"month", "12"},
           {"doi", "10.1080/21664250.2018.1550012"},
           {"url", "https://journals.example.org/doi/abs/10.1080/21664250.2018.1550012"},
           {"publisher", "Example Academic Press"}}}},
        {"acs_rss2.xml",
         // The DOI from the guid, the journal from the description's
         // profile, which is no abstract; the link is all the URL there is.
         {{{"author", "Fischer, Lena and Mehta, Arjun and Rossi, Sofia"},
           {"title", "Layered <i>p</i>-Type Co<sub>3</sub>O<sub>4</sub> Films for Invented Water Splitting"},
           {"journal", "Journal of the American Chemical Society"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1021/jacs.1c00701"},
           {"url", "http://feeds.example.net/~r/acs/jacsat/~3/q1Xa/jacs.1c00701"}},
          {{"author", "Chen, Wei and Okoro, Hannah"},
           {"title", "Ring Strain Drives an Invented Cycloaddition"},
           {"journal", "Journal of the American Chemical Society"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1021/jacs.1c00702"},
           {"url", "http://feeds.example.net/~r/acs/jacsat/~3/q1Xb/jacs.1c00702"}}}},
        {"sciencedirect_rss2.xml",
         {{{"author", "Lin, Mei and Berg, Oskar and Kumar, Ravi"},
           {"title", "Copper-catalysed <i>ortho</i> amination of invented arenes"},
           {"journal", "Tetrahedron Letters"},
           {"year", "2021"},
           {"month", "3"},
           {"volume", "67"},
           {"url", "https://www.sciencedirect.com/science/article/pii/S0040403921000011"}},
          // An empty Author(s) line names nobody.
          {{"title", "A one-pot route to invented lactams"},
           {"journal", "Tetrahedron Letters"},
           {"year", "2021"},
           {"month", "2"},
           {"volume", "66"},
           {"number", "3"},
           {"pages", "101--110"},
           {"url", "https://www.sciencedirect.com/science/article/pii/S0040403921000022"}}}},
        {"abstracts_rss2.xml",
         // Publishers' boilerplate goes from abstracts: MDPI's header, doi
         // and authors lines (the description without them wins over the
         // content with them), Beilstein's trailing citation (whose pages
         // beat the article number), Thieme's address, heading and link
         // row, RSC's journal, DOI and authors lines (read as the profile)
         // and its footer; an entity escaped twice is read once more; a
         // text that is only punctuation, the title again or a heading is
         // none.
         {{{"author", "Example, Ana and Example, Bo"},
           {"title", "An invented membrane for salt water"},
           {"journal", "Membranes"},
           {"year", "2024"},
           {"month", "4"},
           {"doi", "10.3390/membranes14040087"},
           {"url", "https://www.example-mdpi.org/2077-0375/14/4/87"},
           {"abstract", "A membrane of invented fibres lets water through and holds salt back, at half the usual pressure."}},
          {{"author", "Example, Carla"},
           {"title", "A one-step ring closure in invented conditions"},
           {"journal", "Example J. Chem."},
           {"year", "2021"},
           {"month", "3"},
           {"volume", "17"},
           {"pages", "671--677"},
           {"doi", "10.1234/ejc.17.56"},
           {"url", "https://www.example-beilstein.org/ejc/articles/17/56"},
           {"abstract", "An invented ring closes in one step at room temperature."}},
          {{"author", "Example, Dana"},
           {"title", "Alcohols from alkenes over an invented catalyst"},
           {"journal", "Example Synthesis"},
           {"year", "2024"},
           {"month", "1"},
           {"url", "https://www.example-thieme.org/products/ejournals/abstract/10.1055/a-0000-0001"},
           {"abstract", "An invented catalyst turns alkenes into alcohols in water."}},
          {{"author", "Example, Ana and Example, Bo"},
           {"title", "A blue invented salt that melts twice"},
           {"journal", "Example Commun."},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1039/D1EX00001A"},
           {"url", "https://pubs.example-rsc.org/en/Content/ArticleLanding/2021/EX/D1EX00001A"},
           {"abstract", "An invented salt forms blue crystals that melt at two temperatures."}},
          {{"author", "Example, Fay"},
           {"title", "Sleep after an invented procedure"},
           {"journal", "Example Sleep"},
           {"year", "2024"},
           {"month", "1"},
           {"url", "https://www.example-journals.org/articles/7"},
           {"abstract", "Patients slept within <24 h of the invented procedure; R&D paid."}},
          {{"author", "Example, Eli"},
           {"title", "A quiet invented crystal"},
           {"journal", "Example Crystals"},
           {"year", "2024"},
           {"month", "1"},
           {"url", "https://www.example-journals.org/articles/4"}},
          {{"author", "Example, Eli"},
           {"title", "A second quiet invented crystal"},
           {"journal", "Example Crystals"},
           {"year", "2024"},
           {"month", "1"},
           {"url", "https://www.example-journals.org/articles/5"}},
          {{"author", "Example, Eli"},
           {"title", "A third quiet invented crystal"},
           {"journal", "Example Crystals"},
           {"year", "2024"},
           {"month", "1"},
           {"url", "https://www.example-journals.org/articles/6"}}}},
        {"plos_atom.xml",
         // The feed's own author is no item's; a repeated category goes.
         // The plain title is the journal: the items' DOIs share a prefix.
         {{{"author", "Mwangi, Grace and Ortiz, Daniel"},
           {"title", "Night-time foraging of an invented <i>Myotis</i> bat"},
           {"journal", "PLOS ONE"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1371/journal.pone.0247001"},
           {"url", "https://journals.plos.org/plosone/article?id=10.1371/journal.pone.0247001"},
           {"keywords", "Bats, Foraging"},
           {"abstract",
            "We followed forty tagged bats over one summer and found that they fed "
            "mostly "
            "after midnight."}},
          {{"author", "Eze, Ngozi"},
           {"title", "Rainfall and invented crop yields in two valleys"},
           {"journal", "PLOS ONE"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1371/journal.pone.0247002"},
           {"url", "https://journals.plos.org/plosone/article?id=10.1371/journal.pone.0247002"},
           {"abstract", "Yields followed rainfall in one valley only."}}}},
        {"arxiv_atom.xml",
         {{{"author", "Moreau, Ines and Sato, Kenji"},
           {"title", "Bounds on $\\alpha$-colourings of sparse graphs"},
           {"year", "2024"},
           {"month", "1"},
           {"url", "http://arxiv.org/abs/2401.01234v2"},
           {"keywords", "math.CO, cs.DM"},
           {"eprint", "2401.01234"},
           {"primaryclass", "math.CO"},
           {"abstract", "We bound the number of colours that an invented colouring of a sparse graph needs."}},
          // No primary_category: the first category.
          {{"author", "Jim\u00e9nez, Rosa"},
           {"title", "Counting invented lattice paths"},
           {"year", "2023"},
           {"month", "12"},
           {"doi", "10.5555/jic.2024.0012"},
           {"url", "http://arxiv.org/abs/2312.09876v1"},
           {"keywords", "math.CO"},
           {"eprint", "2312.09876"},
           {"primaryclass", "math.CO"},
           {"note", "J. Invented Comb. 12 (2024) 1-20"},
           {"abstract", "A bijection between two families of invented paths."}}}},
        {"pubmed_rss2.xml",
         {{{"author", "Smith, J. A. and Doe, B."},
           {"title", "Sleep spindles after an invented nap schedule"},
           {"journal", "Sleep"},
           {"year", "2024"},
           {"month", "3"},
           {"pages", "zsae001"},
           {"doi", "10.1093/sleep/zsae001"},
           {"url", "https://pubmed.ncbi.nlm.nih.gov/38400001/"},
           {"pmid", "38400001"},
           {"abstract", "Spindle density rose after two weeks of invented naps."}},
          {{"author", "Nguyen, T. H."},
           {"title", "Memory after invented sleep loss in older adults"},
           {"journal", "J Sleep Res"},
           {"year", "2024"},
           {"month", "3"},
           {"url", "https://pubmed.ncbi.nlm.nih.gov/38400002/"},
           {"pmid", "38400002"},
           {"abstract", "Recall fell by a tenth after one night."}}}},
        {"unusual_prefixes.xml",
         // RSS 1.0 bound to r:, Dublin Core to x: (dc: to another
         // namespace, whose creator is nobody), PRISM in its RSS module
         // form; names escaped twice; issueIdentifier is no number.
         {{{"author", "Garc\u00eda, Jos\u00e9 and Schubert, H. and Morley, K. J."},
           {"title", "Seasonal moult in an invented songbird"},
           {"journal", "Proceedings of an Invented Academy"},
           {"year", "2021"},
           {"month", "3"},
           {"volume", "118"},
           {"number", "10"},
           {"pages", "e2021001118--e2021001125"},
           {"doi", "10.1073/pnas.2021001118"},
           {"url", "https://www.example-highwire.org/content/118/10/e2021001118"},
           {"issn", "0000-0019"},
           {"publisher", "Invented Academy of Sciences"},
           {"keywords", "Ecology, Evolution"},
           {"abstract", "Birds moulted three weeks earlier in warm years."}},
          // No link: the URL is the item's rdf:about. The description is
          // only the journal's name. The date is March where it is written.
          {{"author", "Mori, Aiko and Nilsson, Lars and Berg, Eva"},
           {"title", "Invented \u2013 and slow \u2013 glass transitions"},
           {"journal", "Proceedings of an Invented Academy"},
           {"year", "2021"},
           {"month", "3"},
           {"url", "https://www.example-highwire.org/content/118/10/e2021002118"},
           {"issn", "0000-0019"},
           {"publisher", "Invented Academy of Sciences"},
           {"keywords", "Physics"}}}},
        {"leading_newline.xml",
         {{{"author", "Walsh, Fiona"},
           {"title", "Canal tolls and the first railway timetables"},
           {"journal", "Invented Journal of Transport History"},
           {"year", "2021"},
           {"month", "3"},
           {"pages", "77"},
           {"doi", "10.1080/00000000.2021.1900001"},
           {"url", "https://journals.example.org/doi/full/10.1080/00000000.2021.1900001"},
           {"issn", "0000-0027"}},
          {{"author", "Byrne, Tom\u00e1s"},
           {"title", "Tram fares in three invented towns"},
           {"journal", "Invented Journal of Transport History"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1080/00000000.2021.1900002"},
           {"url", "https://journals.example.org/doi/full/10.1080/00000000.2021.1900002"},
           {"issn", "0000-0027"}}}},
        {"springer_rss2.xml",
         // The first item is the journal itself: it gives nothing. An
         // editorial without an author is still an article.
         {{{"author", "Park, Hyun-woo and Lee, Ji-yeon"},
           {"title", "An invented inhibitor of kinase X"},
           {"journal", "Archives of Invented Pharmacy"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1007/s12272-021-01301-4"},
           {"url", "https://link.example.com/article/10.1007/s12272-021-01301-4"},
           {"abstract", "A small molecule that blocks kinase X in cells."}},
          {{"title", "Editorial: a year of invented pharmacy"},
           {"journal", "Archives of Invented Pharmacy"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1007/s12272-021-01302-3"},
           {"url", "https://link.example.com/article/10.1007/s12272-021-01302-3"}}}},
        {"tandf_rss1.xml",
         // The items name no journal: the channel's title does, its
         // decoration gone. The editorial board is no work; the correction
         // is one. The publisher's code is the name it stands for.
         {{{"author", "Solberg, Ingrid and Quint, Tomas"},
           {"title", "Harbour walls and the winter of an invented town"},
           {"journal", "Journal of Example Studies"},
           {"year", "2024"},
           {"month", "2"},
           {"doi", "10.1080/00000001.2024.2300002"},
           {"url", "https://www.example-tandf.com/doi/abs/10.1080/00000001.2024.2300002"},
           {"publisher", "Taylor & Francis"},
           {"abstract", "Three invented harbours are compared over two centuries of storms."}},
          {{"title", "Correction"},
           {"journal", "Journal of Example Studies"},
           {"year", "2024"},
           {"month", "2"},
           {"doi", "10.1080/00000001.2024.2300003"},
           {"url", "https://www.example-tandf.com/doi/abs/10.1080/00000001.2024.2300003"},
           {"publisher", "Taylor & Francis"}}}},
        {"wiley_rss1.xml",
         // The platform's name and the listing go from the title; with the
         // journal known, "Journal of Examples, EarlyView." is no abstract.
         {{{"author", "Lindqvist, Petra and Haddad, Omar"},
           {"title", "An invented sampler for rare examples"},
           {"journal", "Journal of Examples"},
           {"year", "2024"},
           {"month", "3"},
           {"doi", "10.1002/jex.1002"},
           {"url", "https://onlinelibrary.example-wiley.com/doi/10.1002/jex.1002"},
           {"publisher", "Wiley"},
           {"abstract", "The sampler draws rare invented examples ten times faster."}},
          {{"title", "Erratum: An invented census of examples"},
           {"journal", "Journal of Examples"},
           {"year", "2024"},
           {"month", "3"},
           {"doi", "10.1002/jex.1003"},
           {"url", "https://onlinelibrary.example-wiley.com/doi/10.1002/jex.1003"},
           {"publisher", "Wiley"}}}},
        {"rsc_rss2.xml",
         // The date as written: 00:30 at +0100 is still the first of March.
         {{{"title", "A blue invented crystal that melts twice"},
           {"journal", "Example Commun."},
           {"year", "2024"},
           {"month", "3"},
           {"url", "http://pubs.example-rsc.org/en/Content/ArticleLanding/2024/EX/D4EX00101C"},
           {"abstract", "An invented salt forms blue crystals that melt at two temperatures."}},
          {{"title", "Retraction: A green invented crystal"},
           {"journal", "Example Commun."},
           {"year", "2024"},
           {"month", "3"},
           {"url", "http://pubs.example-rsc.org/en/Content/ArticleLanding/2024/EX/D4EX90012A"}}}},
        {"springer_journal_first_rss2.xml",
         // The first item, with no author and no DOI, names the journal that
         // the articles leave out.
         {{{"author", "Virtanen, Aino and Boateng, Kwame"},
           {"title", "Earthworms in three invented orchards"},
           {"journal", "Invented Reviews in Soil Science"},
           {"year", "2024"},
           {"month", "3"},
           {"doi", "10.1007/s40000-024-00101-1"},
           {"url", "https://link.example.com/article/10.1007/s40000-024-00101-1"},
           {"abstract", "Worm counts rose where the grass was cut less often."}},
          {{"author", "Marchetti, Sofia"},
           {"title", "Clay and the memory of rain"},
           {"journal", "Invented Reviews in Soil Science"},
           {"year", "2024"},
           {"month", "3"},
           {"doi", "10.1007/s40000-024-00102-0"},
           {"url", "https://link.example.com/article/10.1007/s40000-024-00102-0"}}}},
        {"highwire_rss1_issue.xml",
         // The items within the issue's pages get its volume, number and
         // cover date; the one still waiting for an issue keeps its own
         // date. Section labels go; Greek words are the letters; a tag
         // escaped twice is read.
         {{{"author", "Rossi, C. and Bianchi, L."},
           {"title", "Invented grain stores of the Bronze Age in Sicily"},
           {"journal", "Invented Transactions of Natural Philosophy"},
           {"year", "2024"},
           {"month", "4"},
           {"volume", "121"},
           {"number", "14"},
           {"pages", "1201--1210"},
           {"doi", "10.9999/itnp.2024.0040"},
           {"url", "https://www.example-highwire.org/content/121/14/1201"},
           {"issn", "0000-0035"},
           {"abstract", "Seeds kept in clay jars stayed dry for a century."}},
          {{"author", "Okoye, N. and Park, S.-J."},
           {"title", "An invented TGF-\u03b2 switch and a \u0393-shaped loop in yeast"},
           {"journal", "Invented Transactions of Natural Philosophy"},
           {"year", "2024"},
           {"month", "4"},
           {"volume", "121"},
           {"number", "14"},
           {"pages", "1211--1219"},
           {"doi", "10.9999/itnp.2024.0041"},
           {"url", "https://www.example-highwire.org/content/121/14/1211"},
           {"issn", "0000-0035"},
           {"abstract", "A loop that turns the switch off in invented yeast."}},
          {{"author", "Haugen, M."},
           {"title", "Invented ice cores hold <sup>10</sup>Be from old storms"},
           {"journal", "Invented Transactions of Natural Philosophy"},
           {"year", "2024"},
           {"month", "3"},
           {"doi", "10.9999/itnp.2024.0042"},
           {"url", "https://www.example-highwire.org/content/early/2024/03/20/itnp.2024.0042"},
           {"issn", "0000-0035"},
           {"abstract", "Beryllium peaks line up with invented storm records."}}}},
        {"plos_one_atom_new_articles.xml",
         // PLOS ONE's new-articles feed: the plain title is the journal, and
         // the by-line paragraph (initials and all) is no abstract.
         {{{"author", "Ostberg, Hanna J. K. M. and Vilkas, Tomas R."},
           {"title", "Correction: Counting invented moths at two lamps"},
           {"journal", "PLOS ONE"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1371/journal.pone.0249001"},
           {"url", "https://journals.plos.org/plosone/article?id=10.1371/journal.pone.0249001"}},
          {{"author", "{The PLOS ONE Staff}"},
           {"title", "Correction: Invented tides of a small harbour"},
           {"journal", "PLOS ONE"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1371/journal.pone.0249002"},
           {"url", "https://journals.plos.org/plosone/article?id=10.1371/journal.pone.0249002"}},
          {{"author", "Dubois, Marie-Claire and Mensah, Kofi A. and Lef\xC3\xA8vre, Zo\xC3\xA9"},
           {"title", "Invented sleep patterns of night-shift bakers: A cohort study"},
           {"journal", "PLOS ONE"},
           {"year", "2021"},
           {"month", "3"},
           {"doi", "10.1371/journal.pone.0249003"},
           {"url", "https://journals.plos.org/plosone/article?id=10.1371/journal.pone.0249003"},
           {"abstract",
            "Background Bakers on night shifts were followed for a year. Results Sleep was shorter by 1.5 h (95% CI "
            "1.1\xE2\x80\x93" "1.9)."}}}},
        {"wiley_rss1_issue_channel.xml",
         // Wiley's RSS 1.0 issue channel: the plain title with an ISSN is the
         // journal; an item within the issue's pages takes the issue's
         // volume, number and date over its own online date, an EarlyView
         // item ("n/a" pages) keeps its own.
         {{{"author", "Lindgren, A. and Okafor, P. and Ruiz, J. M."},
           {"title", "Invented heath recovers slowly after two fires"},
           {"journal", "Journal of Vegetation Science"},
           {"year", "2013"},
           {"month", "9"},
           {"doi", "10.1111/jvs.12901"},
           {"url", "http://onlinelibrary.wiley.com/resolve/doi?DOI=10.1111%2Fjvs.12901"},
           {"issn", "1100-9233"},
           {"publisher", "John Wiley & Sons, Inc."},
           {"abstract", "Question Does invented heath recover after a second fire? Results Cover came back in four "
                        "years, not two."}},
          {{"author", "Brandt, K. and Moreau, L."},
           {"title", "Invented grasses along a salt gradient"},
           {"journal", "Journal of Vegetation Science"},
           {"year", "2013"},
           {"month", "11"},
           {"volume", "24"},
           {"number", "6"},
           {"pages", "988--1000"},
           {"doi", "10.1111/j.1654-1103.2012.12902.x"},
           {"url", "http://onlinelibrary.wiley.com/resolve/doi?DOI=10.1111%2Fj.1654-1103.2012.12902.x"},
           {"issn", "1100-9233"},
           {"publisher", "John Wiley & Sons, Inc."},
           {"abstract", "Question Which invented grasses stand salt best? Results Three of the five did."}}}},
        {"tandf_rss1_issue_and_online_first.xml",
         // Taylor & Francis's RSS 1.0 table of contents: the issue's citation
         // line ("October-December 2019") is no abstract, and an online-first
         // item without a date takes its copyright line's year.
         {{{"author", "Solberg, Ingrid and Wrona, Tomasz K."},
           {"title", "A Sampler for Invented Mixtures"},
           {"journal", "Journal of Invented Statistics"},
           {"year", "2019"},
           {"month", "10"},
           {"volume", "28"},
           {"number", "4"},
           {"pages", "767--777"},
           {"doi", "10.1080/99990000.2019.1000001"},
           {"url", "https://www.tandfonline.com/doi/full/10.1080/99990000.2019.1000001"},
           {"publisher", "Taylor & Francis"}},
          {{"author", "Obi, Amara N."},
           {"title", "Graphs of Invented Rivers Over Time"},
           {"journal", "Journal of Invented Statistics"},
           {"year", "2019"},
           {"pages", "1--13"},
           {"doi", "10.1080/99990000.2019.1000002"},
           {"url", "https://www.tandfonline.com/doi/full/10.1080/99990000.2019.1000002"},
           {"publisher", "Taylor & Francis"}}}},
        {"thieme_rss1.xml",
         // Thieme's RSS 1.0: the header over the DOI, the "[...]" link, the
         // publisher's address or imprint and the row of links go; what is
         // left of an editorial's or an erratum's text is no abstract.
         {{{"author", "Lindqvist, Maja Elin"},
           {"title", "Editorial for the Special Issue on \xE2\x80\x9CInvented Herbs\xE2\x80\x9D"},
           {"journal", "Invented Medica"},
           {"year", "2021"},
           {"month", "2"},
           {"volume", "87"},
           {"number", "01/02"},
           {"pages", "4--5"},
           {"doi", "10.1055/a-0000-0001"},
           {"url", "http://dx.doi.org/10.1055/a-0000-0001"},
           {"issn", "0000-0019"},
           {"publisher", "Georg Thieme Verlag KG"}},
          {{"author", "Okafor, Chidi A. and N\xC3\xBA\xC3\xB1" "ez-Ortega, Luc\xC3\xAD" "a"},
           {"title", "Invented Leaf Extracts Calm Restless Mice"},
           {"journal", "Invented Medica"},
           {"year", "2021"},
           {"month", "2"},
           {"doi", "10.1055/a-0000-0002"},
           {"url", "http://dx.doi.org/10.1055/a-0000-0002"},
           {"issn", "0000-0019"},
           {"publisher", "Georg Thieme Verlag KG"},
           {"abstract", "Invented leaf extracts calmed restless mice within an hour (\xE2\x89\xA5 80% of them). The "
                        "effect lasted a day."}},
          {{"author", "Berg, Anton"},
           {"title", "Erratum: Invented Roots and Sleep"},
           {"journal", "Invented Medica"},
           {"year", "2019"},
           {"month", "5"},
           {"doi", "10.1055/a-0000-0003"},
           {"url", "http://dx.doi.org/10.1055/a-0000-0003"},
           {"issn", "0000-0019"},
           {"publisher", "Georg Thieme Verlag KG"}}}},
        {"rsc_rss2_open_access.xml",
         // RSC's open-access lines and "To cite this article before page
         // numbers are assigned..." are no abstract.
         {{{"author", "Moreau, Ines and Mensah, Kofi"},
           {"title", "Invented cages hold two guests at once"},
           {"journal", "Chem. Commun."},
           {"year", "2021"},
           {"month", "2"},
           {"doi", "10.1039/D1CC90001A"},
           {"url", "http://pubs.rsc.org/en/Content/ArticleLanding/2021/CC/D1CC90001A"},
           {"abstract", "Two invented guests share one cage at room temperature."}},
          {{"author", "Sato, Yuki and Kim, Hana"},
           {"title", "Invented sticker sensors for damp walls"},
           {"journal", "Chem. Commun."},
           {"year", "2021"},
           {"month", "2"},
           {"doi", "10.1039/D1CC90002B"},
           {"url", "http://pubs.rsc.org/en/Content/ArticleLanding/2021/CC/D1CC90002B"}},
          {{"author", "Iyer, Ravi"},
           {"title", "An invented Mo(CO)6 route to esters"},
           {"journal", "Chem. Commun."},
           {"year", "2021"},
           {"month", "2"},
           {"doi", "10.1039/D1CC90003C"},
           {"url", "http://pubs.rsc.org/en/Content/ArticleLanding/2021/CC/D1CC90003C"},
           {"abstract", "Esters form from invented Mo(CO)<sub>6</sub> at 60 \xC2\xB0" "C."}}}},
        {"biorxiv_rss1.xml",
         // bioRxiv's RSS 1.0: one dc:creator holds the list; family names in
         // capitals among mixed-case ones are written in mixed case.
         {{{"author", "Okonkwo, N. and Dubois, A. and Lu, A. and Kowal, P.-L. and O'Neill, R. J."},
           {"title", "An invented fungus keeps a spare chromosome."},
           {"journal", "bioRxiv"},
           {"year", "2023"},
           {"month", "12"},
           {"doi", "10.1101/2023.12.16.900001"},
           {"url", "http://biorxiv.org/cgi/content/short/2023.12.16.900001v1"},
           {"publisher", "Cold Spring Harbor Laboratory"},
           {"abstract", "We sequenced an invented fungus and found a spare chromosome of 1.2 Mb."}},
          {{"author", "Moreau, V. and Lindgren, M. and Sato, P. and Papas, K."},
           {"title", "Invented roots meet invented fungi."},
           {"journal", "bioRxiv"},
           {"year", "2023"},
           {"month", "12"},
           {"doi", "10.1101/2023.12.17.900002"},
           {"url", "http://biorxiv.org/cgi/content/short/2023.12.17.900002v1"},
           {"publisher", "Cold Spring Harbor Laboratory"},
           {"abstract", "Roots of an invented bean took up an invented fungus in two days."}}}},
        {"pubmed_search_rss2.xml",
         // PubMed's search feed: the citation line gives the date over
         // dc:date's, the volume, issue and pages, and the journal's
         // abbreviation where nothing else names it; it goes from the
         // abstract with the ABSTRACT heading, and NO ABSTRACT is none.
         {{{"author", "Okafor, C. A. and Lindgren, M."},
           {"title", "Invented spindles in a sleeping fungus"},
           {"journal", "Invented biology"},
           {"year", "2026"},
           {"month", "8"},
           {"volume", "27"},
           {"number", "1"},
           {"pages", "369"},
           {"doi", "10.5555/s13059-026-00001-1"},
           {"url", "https://pubmed.ncbi.nlm.nih.gov/40000001/"},
           {"pmid", "40000001"},
           {"abstract", "BACKGROUND: Invented fungi sleep. RESULTS: They dream of spores."}},
          {{"author", "Okafor, C. A."},
           {"title", "Correction to: Invented spindles"},
           {"journal", "Invented Biol"},
           {"year", "2026"},
           {"month", "8"},
           {"volume", "27"},
           {"pages", "370"},
           {"url", "https://pubmed.ncbi.nlm.nih.gov/40000002/"},
           {"pmid", "40000002"}}}},
        {"pnas_feedburner_rss1.xml",
         // PNAS's current issue through FeedBurner: the article number in the
         // URL is the pages, the kinds among the subjects go (the section
         // stays a subject), a section's label in capitals goes from the
         // abstract, and "In this issue" is front matter.
         {{{"author", "Lima, Ana and Da Silva Pinto, Solange and Chen, Bo K."},
           {"title", "Invented bakeries and the morning rush in two invented towns"},
           {"journal", "Proceedings of the National Academy of Sciences"},
           {"year", "2021"},
           {"month", "3"},
           {"volume", "118"},
           {"number", "12"},
           {"pages", "e2099001118"},
           {"doi", "10.1073/pnas.2099001118"},
           {"url", "http://www.pnas.org/content/118/12/e2099001118.short"},
           {"issn", "0027-8424"},
           {"publisher", "National Academy of Sciences of the USA"},
           {"keywords", "Social Sciences, Coronavirus Related"},
           {"abstract", "We compare the morning rush at invented bakeries in two towns over one year and find that "
                        "queues grow by a third in winter..."}},
          {{"author", "Mensah, Kofi"},
           {"title", "Invented moths find the lamp"},
           {"journal", "Proceedings of the National Academy of Sciences"},
           {"year", "2021"},
           {"month", "3"},
           {"volume", "118"},
           {"number", "12"},
           {"pages", "e2099002118"},
           {"doi", "10.1073/pnas.2099002118"},
           {"url", "http://www.pnas.org/content/118/12/e2099002118.short"},
           {"issn", "0027-8424"},
           {"publisher", "National Academy of Sciences of the USA"},
           {"keywords", "Ecology"},
           {"abstract", "Why do invented moths fly to lamps? A new study suggests..."}},
          {{"title", "Correction for Lima et al., Invented bakeries in two towns"},
           {"journal", "Proceedings of the National Academy of Sciences"},
           {"year", "2021"},
           {"month", "3"},
           {"volume", "118"},
           {"number", "11"},
           {"pages", "e2099003118"},
           {"doi", "10.1073/pnas.2099003118"},
           {"url", "http://www.pnas.org/content/118/11/e2099003118.short"},
           {"issn", "0027-8424"},
           {"publisher", "National Academy of Sciences of the USA"},
           {"abstract",
            "Correction for \xE2\x80\x9CInvented bakeries in two towns,\xE2\x80\x9D by Ana Lima and Bo K. Chen, which "
            "was first published January 12, 2021; 10.1073/pnas.2099000118 (Proc. Natl. Acad. Sci. U.S.A. 118, "
            "e2099000118). The authors note that a figure was misprinted..."}}}},
        {"wiley_rss2_atypon.xml",
         // Wiley's RSS 2.0 on Atypon: the cover picture is front matter, and
         // the kind of article in the category is no keyword.
         {{{"author", "Rossi, Luca and Brunner, Nadia and Keller, Thomas"},
           {"title", "An Invented Route to Blue Crystals"},
           {"journal", "Helvetica Chimica Acta"},
           {"year", "2021"},
           {"month", "2"},
           {"volume", "104"},
           {"number", "2"},
           {"doi", "10.1002/hlca.202000901"},
           {"url", "https://onlinelibrary.wiley.com/doi/abs/10.1002/hlca.202000901"},
           {"publisher", "Wiley"},
           {"abstract", "Blue crystals grow from an invented salt in two days."}},
          {{"author", "Marti, Elisa"},
           {"title", "Invented Catalysts for Green Esters"},
           {"journal", "Helvetica Chimica Acta"},
           {"year", "2021"},
           {"month", "2"},
           {"volume", "104"},
           {"number", "2"},
           {"doi", "10.1002/hlca.202000902"},
           {"url", "https://onlinelibrary.wiley.com/doi/abs/10.1002/hlca.202000902"},
           {"publisher", "Wiley"},
           {"abstract", "Green esters form at room temperature on invented catalysts."}}}},
        {"tandf_rss1_names.xml",
         // Taylor & Francis's RSS 1.0: one dc:creator a person, in every form
         // its data holds: "Family, Given particle" with a blank before it,
         // family name first without a comma, Vietnamese names, a Cyrillic
         // initial in a Latin name, a capitalised particle inside a name.
         {{{"author", "Costa, Mariane Lima and de Oliveira, Marcelo Tempesta and de Oliveira, Admilton "
                      "Gon\xC3\xA7" "alves and da Silva, Denise Brentan and do Nascimento, Tassio Lessa"},
           {"title", "Invented flavans from an invented bark"},
           {"journal", "Invented Product Research"},
           {"year", "2019"},
           {"month", "12"},
           {"pages", "1--8"},
           {"doi", "10.1080/99990001.2019.1000001"},
           {"url", "https://www.tandfonline.com/doi/full/10.1080/99990001.2019.1000001"},
           {"publisher", "Taylor & Francis"}},
          // The record keeps the Cyrillic initial as the feed has it; the writers
          // give its Latin twin.
          {{"author", "Minh, Chau Van and Kiem, Phan Van and Bobakulov, Kh. \xD0\x9C. and Da Silva Pinto, Solange"},
           {"title", "Two invented saponins from a Vietnamese herb"},
           {"journal", "Invented Product Research"},
           {"year", "2019"},
           {"month", "12"},
           {"pages", "1--6"},
           {"doi", "10.1080/99990001.2019.1000002"},
           {"url", "https://www.tandfonline.com/doi/full/10.1080/99990001.2019.1000002"},
           {"publisher", "Taylor & Francis"}}}},
        {"text_title_atom.xml",
         // Paired tags in a text title are markup; a lone one is text.
         {{{"author", "Esposito, Chiara"},
           {"title", "Strain in <i>in situ</i> grown MoS<sub>2</sub> films"},
           {"journal", "Invented Letters on Materials"},
           {"year", "2024"},
           {"month", "3"},
           {"url", "https://publishing.example.org/article/10.9998/ilm.2024.17"},
           {"abstract", "Films grown in place hold twice the strain of transferred ones."}},
          {{"author", "Weber, Jonas"},
           {"title", "When a <b> tag stands alone and 3 < 4"},
           {"journal", "Invented Letters on Materials"},
           {"year", "2024"},
           {"month", "3"},
           {"url", "https://publishing.example.org/article/10.9998/ilm.2024.18"}}}},
    };
    for (const FeedCase& expected : cases) {
        SCOPED_TRACE(expected.document);
        expectCitations(readFixture(expected.document), expected);
    }
}

// Namespace declarations the small feeds below share.
const std::string rdfRoot =
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"http://purl.org/rss/1.0/\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:prism=\"http://prismstandard.org/namespaces/basic/2.0/\">";
const std::string rssRoot =
    "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:prism=\"http://prismstandard.org/namespaces/basic/2.0/\" "
    "xmlns:feedburner=\"http://rssnamespace.org/feedburner/ext/1.0\" "
    "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"><channel>";
const std::string atomRoot =
    "<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:arxiv=\"http://arxiv.org/schemas/atom\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";

// The rules one at a time, each on a feed of its own.
TEST(FeedReader, EachRuleOnAFeedOfItsOwn) {
    const FeedCase cases[] = {
        // RSS 0.90: items in the Netscape namespace.
        {"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
         "xmlns=\"http://my.netscape.com/rdf/simple/0.9/\"><channel><title>Old News</title>"
         "<link>https://old.example.org/</link></channel><item><title>First story</title>"
         "<link>https://old.example.org/1</link></item></rdf:RDF>",
         {{{"title", "First story"}, {"url", "https://old.example.org/1"}}}},
        // RSS 0.91: only the first channel's items.
        {"<rss version=\"0.91\"><channel><title>C</title><item><title>One</title><link>https://e.org/1</link>"
         "<author>jdoe@example.org (Jane Doe)</author></item></channel>"
         "<channel><item><title>Two</title></item></channel></rss>",
         {{{"author", "Doe, Jane"}, {"title", "One"}, {"url", "https://e.org/1"}}}},
        // Channel values come from the elements before the first item; a
        // channel element after it is not read, for any item.
        {rssRoot + "<title>C</title><prism:issn>1111-1111</prism:issn><dc:publisher>P</dc:publisher>"
                   "<item><title>A</title><dc:creator>Ann Lee</dc:creator></item>"
                   "<prism:publicationName>Late Journal</prism:publicationName>"
                   "<item><title>B</title><dc:creator>Bo Kim</dc:creator><prism:eIssn>2222-2222</prism:eIssn>"
                   "<dc:publisher>Q</dc:publisher></item></channel></rss>",
         {{{"author", "Lee, Ann"}, {"title", "A"}, {"issn", "1111-1111"}, {"publisher", "P"}},
          {{"author", "Kim, Bo"}, {"title", "B"}, {"issn", "2222-2222"}, {"publisher", "Q"}}}},
        // MDPI's title decoration; Thieme's eFirst volume; a page range.
        {rdfRoot +
             "<channel><title>Fluids</title><prism:publicationName>Fluids</prism:publicationName></channel>"
             "<item rdf:about=\"https://www.example-mdpi.com/2311-5521/9/5/120\">"
             "<title>Fluids, Vol. 9, Pages 120: Invented Vortices behind a Plate</title>"
             "<dc:creator>Ivo Horvat</dc:creator><prism:volume>eFirst</prism:volume>"
             "<prism:number>5</prism:number><prism:pageRange>120-131</prism:pageRange>"
             "<prism:issueIdentifier>5</prism:issueIdentifier></item>"
             "<item><title>Results, Vol. 2, of an invented survey</title><dc:creator>Ivo Horvat</dc:creator>"
             "<prism:startingPage>7</prism:startingPage><prism:endingPage>n/a</prism:endingPage></item></rdf:RDF>",
         {{{"author", "Horvat, Ivo"},
           {"title", "Invented Vortices behind a Plate"},
           {"journal", "Fluids"},
           {"number", "5"},
           {"pages", "120--131"},
           {"url", "https://www.example-mdpi.com/2311-5521/9/5/120"}},
          {{"author", "Horvat, Ivo"},
           {"title", "Results, Vol. 2, of an invented survey"},
           {"journal", "Fluids"},
           {"pages", "7"}}}},
        // The URL without its tracking parameters; a permalink of the same
        // page (rdf:about, a guid) that holds fewer parameters beats it.
        {rdfRoot + "<channel><title>C</title></channel>"
                   "<item rdf:about=\"https://j.example.com/content/early/1\"><title>One</title>"
                   "<link>https://j.example.com/content/early/1?ai=2b4&amp;mi=ehikzz&amp;af=R</link></item>"
                   "<item rdf:about=\"https://j.example.com/content/early/2?ai=2b4\"><title>Two</title>"
                   "<link>https://j.example.com/content/early/2?ai=2b4&amp;utm_source=rss</link></item></rdf:RDF>",
         {{{"title", "One"}, {"url", "https://j.example.com/content/early/1"}},
          {{"title", "Two"}, {"url", "https://j.example.com/content/early/2?ai=2b4"}}}},
        {rssRoot + "<title>C</title><item><title>One</title><link>https://e.org/a?id=3&amp;from=feed</link>"
                   "<guid>https://e.org/a?id=3</guid></item>"
                   "<item><title>Two</title><link>https://e.org/b?from=feed</link>"
                   "<guid isPermaLink=\"false\">https://e.org/c</guid></item>"
                   "<item><title>Three</title><link>https://e.org/d?from=feed</link>"
                   "<prism:url>https://e.org/d?utm_source=x</prism:url></item></channel></rss>",
         {{{"title", "One"}, {"url", "https://e.org/a?id=3"}},
          {{"title", "Two"}, {"url", "https://e.org/b?from=feed"}},
          {{"title", "Three"}, {"url", "https://e.org/d"}}}},
        // FeedBurner: the original link before the tracking one, and a
        // DOI in it. An item's journal and dc:publisher before the
        // channel's. Wiley's description is only a citation line.
        {rssRoot + "<title>Helvetica Chimica Acta</title><prism:publicationName>Helvetica Chimica "
                   "Acta</prism:publicationName><dc:publisher>Channel Press</dc:publisher>"
                   "<item><title>An invented dye</title><link>http://feeds.example.net/~r/hlca/~3/x1</link>"
                   "<feedburner:origLink>https://onlinelibrary.example.com/doi/10.1002/hlca.202100001?af=R"
                   "</feedburner:origLink><description>Helvetica Chimica Acta, EarlyView.</description>"
                   "<dc:creator>Ruth Keller</dc:creator></item>"
                   "<item><title>Another dye</title><link>https://e.org/2</link><dc:creator>Ruth Keller</dc:creator>"
                   "<prism:publicationName>Chemistry Letters of Nowhere</prism:publicationName>"
                   "<dc:publisher>Item Press</dc:publisher><description>A &lt;i&gt;blue&lt;/i&gt; one.</description>"
                   "</item></channel></rss>",
         {{{"author", "Keller, Ruth"},
           {"title", "An invented dye"},
           {"journal", "Helvetica Chimica Acta"},
           {"doi", "10.1002/hlca.202100001"},
           {"url", "https://onlinelibrary.example.com/doi/10.1002/hlca.202100001"},
           {"publisher", "Channel Press"}},
          {{"author", "Keller, Ruth"},
           {"title", "Another dye"},
           {"journal", "Chemistry Letters of Nowhere"},
           {"url", "https://e.org/2"},
           {"publisher", "Item Press"},
           {"abstract", "A <i>blue</i> one."}}}},
        // A description that opens with a citation line gives what follows
        // it; one whose first line is the abstract's own stays whole.
        {rssRoot +
             "<title>C</title><item><title>Cited</title><prism:publicationName>Invented Letters"
             "</prism:publicationName><description>&lt;p&gt;Invented Letters, Volume 3, Issue 1, "
             "Page 9-12, May 2020.&lt;/p&gt;&lt;p&gt;Dew forms &lt;i&gt;early&lt;/i&gt;.&lt;/p&gt;"
             "</description></item><item><title>Uncited</title><prism:publicationName>Invented Letters"
             "</prism:publicationName><description>&lt;p&gt;Volume matters.&lt;/p&gt;&lt;p&gt;So does "
             "doi: nothing.&lt;/p&gt;</description></item></channel></rss>",
         {{{"title", "Cited"}, {"journal", "Invented Letters"}, {"abstract", "Dew forms <i>early</i>."}},
          {{"title", "Uncited"}, {"journal", "Invented Letters"}, {"abstract", "Volume matters. So does doi: nothing."}}}},
        // Dates: the first source in the table's order that reads, not
        // the first in the item. content:encoded before description. A
        // bare address is nobody. PubMed and DOI identifiers.
        {rssRoot +
             "<title>C</title><item><title>Dated</title><pubDate>Fri, 05 Mar 2021 05:00:00 GMT</pubDate>"
             "<dc:date>not a date</dc:date><prism:coverDate>2020-11-02</prism:coverDate>"
             "<author>jdoe@example.org</author><description>Short.</description>"
             "<content:encoded><![CDATA[<p>Long <b>form</b>.</p>]]></content:encoded>"
             "<dc:identifier>pmid: 31234567</dc:identifier><dc:identifier>https://doi.org/10.5555/x.1</dc:identifier>"
             "<category>Zoology</category><dc:subject>zoology</dc:subject><category>Botany</category>"
             "</item></channel></rss>",
         {{{"title", "Dated"},
           {"year", "2020"},
           {"month", "11"},
           {"doi", "10.5555/x.1"},
           {"keywords", "Zoology, Botany"},
           {"pmid", "31234567"},
           {"abstract", "Long <b>form</b>."}}}},
        // Atom: a text title stands for itself; rel="self" is no URL and
        // a link without rel is one; content before summary; labels before
        // terms; the feed's title is the channel's, not an author.
        {atomRoot +
             "<title>Invented Letters</title><author><name>Feed Owner</name></author>"
             "<entry><title type=\"text\">When a &lt; b holds</title><link rel=\"self\" href=\"https://e.org/self\"/>"
             "<link href=\"https://e.org/a\"/><updated>2022-06-01T00:00:00Z</updated>"
             "<category term=\"t1\" label=\"Label one\"/><category term=\"t2\"/>"
             "<summary>Summary.</summary><content type=\"html\">&lt;p&gt;Content &lt;sup&gt;2&lt;/sup&gt;&lt;/p&gt;"
             "</content><author><name>Doe, Jane</name></author></entry></feed>",
         {{{"author", "Doe, Jane"},
           {"title", "When a < b holds"},
           {"year", "2022"},
           {"month", "6"},
           {"url", "https://e.org/a"},
           {"keywords", "Label one, t2"},
           {"abstract", "Content <sup>2</sup>"}}}},
        // arXiv's announcement feed: the prefix leaves the abstract;
        // dc:creator holds the list.
        {atomRoot + "<title>cs.LG updates on arXiv.org</title><entry><id>oai:arXiv.org:2401.05555v1</id>"
                    "<title>Learning invented things</title><link href=\"https://arxiv.org/abs/2401.05555\" "
                    "rel=\"alternate\" type=\"text/html\"/><summary>arXiv:2401.05555v1 Announce Type: new \n"
                    "Abstract: We learn.</summary><category term=\"cs.LG\"/><category term=\"stat.ML\"/>"
                    "<published>2024-01-11T00:00:00-05:00</published><arxiv:announce_type>new</arxiv:announce_type>"
                    "<dc:creator>Ada Byte, Bob Loop</dc:creator></entry></feed>",
         {{{"author", "Byte, Ada and Loop, Bob"},
           {"title", "Learning invented things"},
           {"year", "2024"},
           {"month", "1"},
           {"url", "https://arxiv.org/abs/2401.05555"},
           {"keywords", "cs.LG, stat.ML"},
           {"eprint", "2401.05555"},
           {"primaryclass", "cs.LG"},
           {"abstract", "We learn."}}}},
        // An item without an author titled as the channel, or as the
        // journal the items before it are from, gives nothing; alone in
        // its feed, with nothing to tell, it is given.
        {rssRoot + "<title>Archives of Nowhere</title><item><title>Archives of Nowhere</title></item>"
                   "<item><title>Paper</title><dc:creator>Ann Lee</dc:creator><prism:publicationName>Journal of "
                   "Nowhere</prism:publicationName></item><item><title>journal of nowhere</title></item>"
                   "<item><title>Notice</title></item></channel></rss>",
         {{{"author", "Lee, Ann"}, {"title", "Paper"}, {"journal", "Journal of Nowhere"}}, {{"title", "Notice"}}}},
        {rssRoot + "<title>Search</title><item><title>Journal of Nowhere</title></item></channel></rss>",
         {{{"title", "Journal of Nowhere"}}}},
        // An item held back is given before the items after it.
        {rssRoot + "<title>Search</title><item><title>Untitled note</title></item>"
                   "<item><title>Paper</title><dc:creator>Ann Lee</dc:creator>"
                   "<prism:publicationName>Journal of Nowhere</prism:publicationName></item></channel></rss>",
         {{{"title", "Untitled note"}},
          {{"author", "Lee, Ann"}, {"title", "Paper"}, {"journal", "Journal of Nowhere"}}}},
        // Links keep their query: no "&name" in them is a reference.
        {rssRoot + "<title>C</title><item><title>Linked</title><link> https://e.org/a?x=1&amp;not=2&amp;amp;copy=3 "
                   "</link><guid>pubmed:123</guid></item></channel></rss>",
         {{{"title", "Linked"}, {"url", "https://e.org/a?x=1&not=2&copy=3"}, {"pmid", "123"}}}},
        // The channel's title names the journal of the items that name
        // none; an item's own journal comes first, an authorless item
        // titled as that journal is the journal itself, and an arXiv
        // preprint is from no journal. A title without a decoration names
        // none, nor does one that is only the decoration.
        {rssRoot + "<title>Journal of Aims: Table of Contents</title>"
                   "<item><title>Two</title><dc:creator>Bo Kim</dc:creator><prism:publicationName>Journal of Ends"
                   "</prism:publicationName></item><item><title>Journal of Aims</title></item>"
                   "<item><title>One</title><dc:creator>Ann Lee</dc:creator></item>"
                   "<item><title>Three</title><dc:creator>Cy Fox</dc:creator>"
                   "<guid>https://arxiv.org/abs/2401.01234v1</guid></item></channel></rss>",
         {{{"author", "Kim, Bo"}, {"title", "Two"}, {"journal", "Journal of Ends"}},
          {{"author", "Lee, Ann"}, {"title", "One"}, {"journal", "Journal of Aims"}},
          {{"author", "Fox, Cy"}, {"title", "Three"}, {"eprint", "2401.01234"}}}},
        {rssRoot + "<title>Latest articles</title><item><title>One</title><dc:creator>Ann Lee</dc:creator></item>"
                   "</channel></rss>",
         {{{"author", "Lee, Ann"}, {"title", "One"}}}},
        // A plain title is the journal when the items' DOIs share a prefix
        // (the first two that name no journal), or when the channel gives an
        // ISSN; not when their prefixes differ, nor for a search's title.
        {atomRoot + "<title>Invented Letters</title><entry><title>One</title><id>10.5555/a.1</id></entry>"
                    "<entry><title>Two</title><id>10.5555/a.2</id></entry>"
                    "<entry><title>Three</title><id>10.6666/b.3</id></entry></feed>",
         {{{"title", "One"}, {"journal", "Invented Letters"}, {"doi", "10.5555/a.1"}},
          {{"title", "Two"}, {"journal", "Invented Letters"}, {"doi", "10.5555/a.2"}},
          {{"title", "Three"}, {"journal", "Invented Letters"}, {"doi", "10.6666/b.3"}}}},
        {atomRoot + "<title>Invented Letters</title><entry><title>One</title><id>10.5555/a.1</id></entry>"
                    "<entry><title>Two</title><id>10.6666/b.2</id></entry></feed>",
         {{{"title", "One"}, {"doi", "10.5555/a.1"}}, {{"title", "Two"}, {"doi", "10.6666/b.2"}}}},
        {atomRoot + "<title>Invented Letters</title><entry><title>One</title><id>10.5555/a.1</id></entry></feed>",
         {{{"title", "One"}, {"doi", "10.5555/a.1"}}}},
        {atomRoot + "<title>Search results</title><entry><title>One</title><id>10.5555/a.1</id></entry>"
                    "<entry><title>Two</title><id>10.5555/a.2</id></entry></feed>",
         {{{"title", "One"}, {"doi", "10.5555/a.1"}}, {{"title", "Two"}, {"doi", "10.5555/a.2"}}}},
        {rdfRoot + "<channel><title>Invented Annals</title><prism:issn>0000-0001</prism:issn></channel>"
                   "<item><title>One</title></item></rdf:RDF>",
         {{{"title", "One"}, {"journal", "Invented Annals"}, {"issn", "0000-0001"}}}},
        // The work's kind is no keyword: a known kind, or the item's own
        // prism:section or dc:type; the kinds among a list's subjects go.
        {rdfRoot + "<channel><title>C</title></channel><item><title>One</title>"
                   "<dc:subject>Invented Biology, Commentaries</dc:subject><dc:subject>Full Paper</dc:subject>"
                   "<dc:subject>Invented Notes</dc:subject><prism:section>Invented Notes</prism:section></item>"
                   "<item><title>Two</title><dc:subject>Earth, Atmospheric, and Planetary Sciences</dc:subject>"
                   "<dc:type>Review</dc:type></item></rdf:RDF>",
         {{{"title", "One"}, {"keywords", "Invented Biology"}},
          {{"title", "Two"}, {"keywords", "Earth, Atmospheric, and Planetary Sciences"}}}},
        // A value that is UTF-8 read as Latin-1 is read back; an image in a
        // title stands as its alternative text.
        {rssRoot + "<title>C</title><item><title>C1&lt;img alt=\"\xE2\x80\x93\" src=\"d.gif\"/&gt;H bonds</title>"
                   "<dc:creator>Jos\xC3\x83\xC2\xA9 Ram\xC3\x83\xC2\xADrez</dc:creator></item></channel></rss>",
         {{{"author", "Ram\xC3\xADrez, Jos\xC3\xA9"}, {"title", "C1\xE2\x80\x93H bonds"}}}},
        // An item without a date takes the year of its copyright line; an
        // article number in the URL that ends the DOI is the pages.
        {rdfRoot + "<channel><title>C</title></channel><item><title>One</title><dc:date/>"
                   "<dc:rights>\xC2\xA9 2019 Invented Society</dc:rights></item>"
                   "<item><title>Two</title><prism:copyright>Copyright (c) 2018 Invented Press</prism:copyright>"
                   "</item><item><title>Three</title><dc:rights>Licence 12345</dc:rights></item></rdf:RDF>",
         {{{"title", "One"}, {"year", "2019"}}, {{"title", "Two"}, {"year", "2018"}}, {{"title", "Three"}}}},
        {rdfRoot + "<channel><title>C</title></channel><item><title>One</title>"
                   "<dc:identifier>info:doi/10.5555/inv.2021359118</dc:identifier>"
                   "<link>http://www.example.org/content/118/12/e2021359118.short?rss=1</link></item>"
                   "<item><title>Two</title><dc:identifier>info:doi/10.5555/inv.2021359119</dc:identifier>"
                   "<link>http://www.example.org/content/118/12/e2021359118.short</link></item></rdf:RDF>",
         {{{"title", "One"}, {"pages", "e2021359118"}, {"doi", "10.5555/inv.2021359118"},
           {"url", "http://www.example.org/content/118/12/e2021359118.short"}},
          {{"title", "Two"}, {"doi", "10.5555/inv.2021359119"},
           {"url", "http://www.example.org/content/118/12/e2021359118.short"}}}},
        // An RSS 1.0 channel's issue: its volume, number and cover date for
        // the items within its pages that name neither volume nor number;
        // an item's own PRISM date stays. Pages outside the issue, written
        // otherwise, or none at all, take nothing from it.
        {rdfRoot +
             "<channel><title>Invented Annals</title><prism:publicationName>Invented Annals</prism:publicationName>"
             "<prism:volume>7</prism:volume><prism:number>2</prism:number><prism:coverDate>2022-05-01"
             "</prism:coverDate><prism:startingPage>100</prism:startingPage><prism:endingPage>199</prism:endingPage>"
             "</channel><item><title>In</title><dc:date>2022-04-10</dc:date><prism:startingPage>120"
             "</prism:startingPage><prism:endingPage>130</prism:endingPage></item>"
             "<item><title>Dated</title><prism:publicationDate>2022-04-20</prism:publicationDate>"
             "<prism:pageRange>150-151</prism:pageRange></item>"
             "<item><title>Out</title><dc:date>2022-04-10</dc:date><prism:startingPage>190</prism:startingPage>"
             "<prism:endingPage>210</prism:endingPage></item>"
             "<item><title>Own</title><prism:volume>8</prism:volume><prism:startingPage>120</prism:startingPage>"
             "</item><item><title>Other</title><prism:startingPage>e120</prism:startingPage></item>"
             "<item><title>Early</title><dc:date>2022-04-10</dc:date></item></rdf:RDF>",
         {{{"title", "In"}, {"journal", "Invented Annals"}, {"year", "2022"}, {"month", "5"}, {"volume", "7"},
           {"number", "2"}, {"pages", "120--130"}},
          {{"title", "Dated"}, {"journal", "Invented Annals"}, {"year", "2022"}, {"month", "4"}, {"volume", "7"},
           {"number", "2"}, {"pages", "150--151"}},
          {{"title", "Out"}, {"journal", "Invented Annals"}, {"year", "2022"}, {"month", "4"}, {"pages", "190--210"}},
          {{"title", "Own"}, {"journal", "Invented Annals"}, {"volume", "8"}, {"pages", "120"}},
          {{"title", "Other"}, {"journal", "Invented Annals"}, {"pages", "e120"}},
          {{"title", "Early"}, {"journal", "Invented Annals"}, {"year", "2022"}, {"month", "4"}}}},
        // A channel that gives no pages: an item with pages is of the issue.
        // An RSS 2.0 channel's PRISM issue is not read.
        {rdfRoot + "<channel><title>C</title><prism:volume>7</prism:volume></channel>"
                   "<item><title>Paged</title><prism:startingPage>3</prism:startingPage></item>"
                   "<item><title>Unpaged</title></item></rdf:RDF>",
         {{{"title", "Paged"}, {"volume", "7"}, {"pages", "3"}}, {{"title", "Unpaged"}}}},
        {rssRoot + "<title>C</title><prism:volume>7</prism:volume><item><title>Paged</title>"
                   "<prism:startingPage>3</prism:startingPage></item></channel></rss>",
         {{{"title", "Paged"}, {"pages", "3"}}}},
        // The first item names the journal only when it has no DOI, and the
        // article after it (an author or a DOI) names none; an item after
        // the first is never the journal's name.
        {rssRoot + "<title>Search</title><item><title>Notice</title><guid>10.5555/n.1</guid></item>"
                   "<item><title>Paper</title><dc:creator>Ann Lee</dc:creator></item></channel></rss>",
         {{{"title", "Notice"}, {"doi", "10.5555/n.1"}}, {{"author", "Lee, Ann"}, {"title", "Paper"}}}},
        {rssRoot + "<title>Search</title><item><title>Notice</title></item><item><title>Another</title></item>"
                   "</channel></rss>",
         {{{"title", "Notice"}}, {{"title", "Another"}}}},
        {rssRoot + "<title>Search</title><item><title>Paper</title><dc:creator>Ann Lee</dc:creator></item>"
                   "<item><title>Journal of Nowhere</title></item><item><title>Other</title>"
                   "<dc:creator>Bo Kim</dc:creator></item></channel></rss>",
         {{{"author", "Lee, Ann"}, {"title", "Paper"}},
          {{"title", "Journal of Nowhere"}},
          {{"author", "Kim, Bo"}, {"title", "Other"}}}},
        // Front matter gives no entry, and is not the first item either.
        {rssRoot + "<title>Search</title><item><title>Editorial board</title></item><item><title>Journal of "
                   "Nowhere</title></item><item><title>Paper</title><dc:creator>Ann Lee</dc:creator>"
                   "<dc:publisher>sage</dc:publisher></item></channel></rss>",
         {{{"author", "Lee, Ann"}, {"title", "Paper"}, {"journal", "Journal of Nowhere"},
           {"publisher", "SAGE Publications"}}}},
        // An empty feed, and an rss root without a channel, give nothing.
        {rssRoot + "<title>Empty</title></channel></rss>", {}},
        {"<rss version=\"2.0\"/>", {}},
    };
    for (const FeedCase& expected : cases) {
        SCOPED_TRACE(expected.document);
        expectCitations(readText(expected.document), expected);
    }
}

TEST(FeedReader, ADocumentOfAnotherRootIsNoFeed) {
    Reading page = readFixture("not_a_feed.xhtml");
    EXPECT_EQ(page.status.message(), "not an RSS or Atom feed (the root element is html)");
    EXPECT_TRUE(page.citations.empty());
    // The name as written, prefix included; a known local name in another
    // namespace (or none) is not the format.
    const std::pair<std::string, std::string> roots[] = {
        {"<x:rss xmlns:x=\"urn:x\"><channel><item><title>T</title></item></channel></x:rss>", "x:rss"},
        {"<feed xmlns=\"http://purl.org/atom/ns#\"><entry><title>T</title></entry></feed>", "feed"},
        {"<RDF><item><title>T</title></item></RDF>", "RDF"},
        {"<opml version=\"2.0\"><body/></opml>", "opml"},
    };
    for (const auto& [xml, name] : roots) {
        Reading reading = readText(xml);
        EXPECT_EQ(reading.status.message(), "not an RSS or Atom feed (the root element is " + name + ")") << xml;
        EXPECT_TRUE(reading.citations.empty()) << xml;
    }
}

}  // namespace
}  // namespace feedbib::reading
