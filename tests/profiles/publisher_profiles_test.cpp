#include "profiles/citation_line.hpp"
#include "profiles/publisher_profiles.hpp"

#include "html/shown_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace feedbib::profiles {
namespace {

// One description as a feed gives it, and what each reading of it says.
struct DescriptionCase {
    std::string markup;
    std::string journal;                   // the journal known from elsewhere, for isCitationLine
    std::optional<ProfileFields> profile;  // readPublisherProfile
    bool onlyProfileLines = false;         // isProfileText
    bool citationLine = false;             // isCitationLine on the text the markup shows
};

record::Person person(std::string family, std::string given) { return record::Person{std::move(family), std::move(given), {}, false}; }

// Builds expected fields: authors first (given tells whether an authors
// line was there), then the rest in the order of the struct.
ProfileFields fields(std::vector<record::Person> authors, bool authorsGiven, std::string journal, std::string volume = {},
                     std::string number = {}, std::string firstPage = {}, std::string lastPage = {},
                     std::string doi = {}, int year = 0, int month = 0, int day = 0) {
    return ProfileFields{std::move(authors),
                         authorsGiven,
                         std::move(journal),
                         std::move(volume),
                         std::move(number),
                         std::move(firstPage),
                         std::move(lastPage),
                         std::move(doi),
                         year,
                         month,
                         day};
}

// Fields whose pages beat the number the elements give as the first page.
ProfileFields beilstein(ProfileFields f) {
    f.pagesFirst = true;
    return f;
}

std::string describe(const std::optional<ProfileFields>& f) {
    if (!f) return "nothing";
    std::string authors;
    for (const record::Person& p : f->authors) authors += p.family + ", " + p.given + "; ";
    return "{[" + authors + "] given=" + (f->authorsGiven ? "yes" : "no") + " | " + f->journal + " | " + f->volume +
           " | " + f->number + " | " + f->firstPage + "-" + f->lastPage + " | " + f->doi + " | " +
           std::to_string(f->year) + "-" + std::to_string(f->month) + "-" + std::to_string(f->day) + "}";
}

const std::string sdDate = "<p>Publication date: Available online 16 March 2021</p>";
const std::string sdAuthors = "<p>Author(s): Mira Okafor, Tomas Lindqvist, Ana Petrova</p>";
const std::vector<record::Person> sdPersons = {person("Okafor", "Mira"), person("Lindqvist", "Tomas"),
                                       person("Petrova", "Ana")};

TEST(PublisherProfiles, DescriptionsReadByShape) {
    const DescriptionCase cases[] = {
        // ScienceDirect: date, source, authors.
        {sdDate + "<p><b>Source:</b> Tetrahedron Letters, Volume 67, Issue 3, Pages 101-110</p>" + sdAuthors, "",
         fields(sdPersons, true, "Tetrahedron Letters", "67", "3", "101", "110", "", 2021, 3, 16), true, false},
        {"<p>Publication date: 1 May 2020</p><p><b>Source:</b> Journal of Invented Catalysis, Volume 385</p>" +
             sdAuthors,
         "", fields(sdPersons, true, "Journal of Invented Catalysis", "385", "", "", "", "", 2020, 5, 1), true, false},
        {"<p>Publication date: June 2019</p><p><b>Source:</b> Widget Science, Volume 12, Article 154321</p>" +
             sdAuthors,
         "", fields(sdPersons, true, "Widget Science", "12", "", "154321", "", "", 2019, 6), true, false},
        {"<p>Publication date: 2018</p><p><b>Source:</b> Widget Science, Volume 12, Part B, Pages 7\xE2\x80\x93"
         "19</p>" +
             sdAuthors,
         "", fields(sdPersons, true, "Widget Science", "12", "", "7", "19", "", 2018, 0), true, false},
        {"<p>Publication date: Available online 2 April 2021</p><p><b>Source:</b> Widget Science, In press, corrected "
         "proof</p><p>Author(s): Mira Okafor</p>",
         "", fields({person("Okafor", "Mira")}, true, "Widget Science", "", "", "", "", "", 2021, 4, 2), true, false},
        // A journal whose name holds a comma keeps it; a date that does
        // not read leaves the date out.
        {"<p>Publication date: sometime soon</p><p><b>Source:</b> Annals of Widgetry, Series B, Volume 4</p>" +
             sdAuthors,
         "", fields(sdPersons, true, "Annals of Widgetry, Series B", "4", "", "", "", "", 0, 0), true, false},
        // A part whose value gives nothing still ends the journal's name;
        // a label may be split by markup.
        {sdDate + "<p><b>Source</b>: Widget Science, Pages n/a</p>" + sdAuthors, "",
         fields(sdPersons, true, "Widget Science", "", "", "", "", "", 2021, 3, 16), true, false},
        {sdDate + "<p>Source&#58; Widget Science, Volume 3, Issue 2</p>" + sdAuthors, "",
         fields(sdPersons, true, "Widget Science", "3", "2", "", "", "", 2021, 3, 16), true, false},
        // An empty authors line gives nobody, and says so.
        {sdDate + "<p><b>Source:</b> Tetrahedron Letters, Volume 67</p><p>Author(s): </p>", "",
         fields({}, true, "Tetrahedron Letters", "67", "", "", "", "", 2021, 3, 16), true, false},
        // No authors line: the authors are not given.
        {sdDate + "<p><b>Source:</b> Tetrahedron Letters, Volume 67</p>", "",
         fields({}, false, "Tetrahedron Letters", "67", "", "", "", "", 2021, 3, 16), true, false},
        // An abstract beside the profile's lines: the fields are read, the
        // text is not only the profile.
        {sdDate + "<p><b>Source:</b> Tetrahedron Letters, Volume 67</p>" + sdAuthors +
             "<p>We made a widget and it worked.</p>",
         "", fields(sdPersons, true, "Tetrahedron Letters", "67", "", "", "", "", 2021, 3, 16), false, false},
        // The source line alone is not the shape (it still only cites);
        // nor is a source line that names no journal.
        {"<p><b>Source:</b> Tetrahedron Letters, Volume 67</p>", "", std::nullopt, false, true},
        {sdDate + "<p><b>Source:</b> Volume 67, Issue 3</p>" + sdAuthors, "", std::nullopt, false, false},
        {sdDate + "<p><b>Source:</b> https://www.example.org/journal</p>" + sdAuthors, "", std::nullopt, false, false},
        {sdDate + sdAuthors, "", std::nullopt, false, false},

        // ACS: journal, then DOI.
        {"<div><cite>Journal of the American Chemical Society</cite></div><div>DOI: 10.1021/jacs.1c00666</div>", "",
         fields({}, false, "Journal of the American Chemical Society", "", "", "", "", "10.1021/jacs.1c00666"), true,
         false},
        {"<div><cite>Organic Widgets</cite></div><div>DOI: 10.1021/acs.orgwid.1c00001</div><div><img "
         "src=\"toc.gif\"/></div>",
         "", fields({}, false, "Organic Widgets", "", "", "", "", "10.1021/acs.orgwid.1c00001"), true, false},
        {"<div><cite>Organic Widgets</cite></div><div>DOI: 10.1021/acs.orgwid.1c00001</div><p>We made a widget.</p>",
         "", fields({}, false, "Organic Widgets", "", "", "", "", "10.1021/acs.orgwid.1c00001"), false, false},
        // The DOI must be one, and the journal's line must come first and
        // be a name, not a paragraph.
        {"<div><cite>Organic Widgets</cite></div><div>DOI: pending</div>", "", std::nullopt, false, false},
        {"<div>DOI: 10.1021/acs.orgwid.1c00001</div><div><cite>Organic Widgets</cite></div>", "", std::nullopt, false,
         false},
        {"<div>DOI: 10.1021/acs.orgwid.1c00001</div>", "", std::nullopt, false, false},
        // The journal is what a <cite> element shows: the same lines
        // without one, or with the cite elsewhere, are no profile's, nor
        // is a citation paragraph that holds a lower-case doi.
        {"<div>Organic Widgets</div><div>DOI: 10.1021/acs.orgwid.1c00001</div>", "", std::nullopt, false, false},
        {"<div>Organic Widgets</div><div>DOI: 10.1021/acs.orgwid.1c00001 <cite>x</cite></div>", "", std::nullopt,
         false, false},
        {"<p>Example Letters, Published online: 01 March 2021; <a href=\"https://example.org/a1\">"
         "doi:10.5555/a1</a></p>An invented summary.",
         "", std::nullopt, false, false},
        {"<div><CITE>Organic Widgets</CITE></div><div>doi: 10.1021/acs.orgwid.1c00001</div>", "",
         fields({}, false, "Organic Widgets", "", "", "", "", "10.1021/acs.orgwid.1c00001"), true, false},
        {"<p>We made a widget from twelve parts and it worked better than any widget we had made before, in every "
         "test we ran on it.</p><div>DOI: 10.1021/acs.orgwid.1c00001</div>",
         "", std::nullopt, false, false},

        // RSC: the journal and year, the DOI, the authors; the rest is the
        // abstract. In an issue, the volume and pages too.
        {"<b>Example Commun.</b>, 2021, Accepted Manuscript<br/><b>DOI</b>: 10.1039/D1EX00001A, Communication<br/>"
         "Ana Example, Bo Example<br/>An invented salt melts twice.",
         "", fields({person("Example", "Ana"), person("Example", "Bo")}, true, "Example Commun.", "", "", "", "",
                    "10.1039/D1EX00001A", 2021), false, false},
        {"<b>Example Commun.</b>, 2021, 57, 1234-1237<br/><b>DOI</b>: 10.1039/D1EX00002A, Paper", "",
         fields({}, false, "Example Commun.", "57", "", "1234", "1237", "10.1039/D1EX00002A", 2021), true, false},
        // Without a year, or with words after it that are no state, it is
        // not RSC's line.
        {"<b>Example Commun.</b>, Accepted Manuscript<br/><b>DOI</b>: 10.1039/D1EX00001A, Communication", "",
         std::nullopt, false, false},
        {"<b>Example Commun.</b>, 2021, we made a widget<br/><b>DOI</b>: 10.1039/D1EX00001A", "", std::nullopt,
         false, false},
        // Beilstein: a line that cites the article, its pages its own.
        {"<p>An invented ring closes.</p><p>Example J. Chem. 2021, 17, 671\xE2\x80\x93" "677. doi:10.1234/ejc.17.56</p>",
         "", beilstein(fields({}, false, "Example J. Chem.", "17", "", "671", "677", "10.1234/ejc.17.56", 2021)),
         false, false},
        {"<p>Example J. Chem. 2021, 17, 671. doi:10.1234/ejc.17.56</p>", "",
         beilstein(fields({}, false, "Example J. Chem.", "17", "", "671", "", "10.1234/ejc.17.56", 2021)), true, false},
        {"<p>We cite Example J. Chem. 2021, 17, 671. doi:10.1234/ejc.17.56 in passing, and go on.</p>", "",
         std::nullopt, false, false},
        // Citation lines (Wiley) and the journal's name alone: no profile,
        // and not an abstract.
        {"Helvetica Chimica Acta, EarlyView.", "Helvetica Chimica Acta", std::nullopt, false, true},
        {"Helvetica Chimica Acta, EarlyView.", "", std::nullopt, false, true},
        {"Journal of Widget Research, Volume 12, Issue 3, Page 45-67, March 2021.", "Journal of Widget Research",
         std::nullopt, false, true},
        {"Journal of Widget Research, Volume 12, Issue 3, Page n/a-n/a, March 15, 2021.", "", std::nullopt, false,
         true},
        {"<p>Journal of Widget Research, Accepted Article.</p>", "Journal of Widget Research", std::nullopt, false,
         true},
        {"Annals of Widgetry, Series B, Volume 4, 2020.", "Annals of Widgetry, Series B", std::nullopt, false, true},
        {"Volume 12, Issue 3.", "", std::nullopt, false, true},
        {"Journal of Widget Research", "Journal of Widget Research", std::nullopt, false, true},
        {"JOURNAL OF WIDGET RESEARCH.", "Journal of Widget Research", std::nullopt, false, true},
        // Texts that are abstracts, or not only a citation.
        {"Journal of Widget Research", "", std::nullopt, false, false},
        {"We made a widget, and it worked.", "Journal of Widget Research", std::nullopt, false, false},
        {"Widgets, gadgets, and gizmos.", "", std::nullopt, false, false},
        {"Journal of Widget Research, Volume of the widget was measured.", "Journal of Widget Research", std::nullopt,
         false, false},
        {"Journal of Widget Research, Volume 12, we made a widget.", "Journal of Widget Research", std::nullopt, false,
         false},
        {"Journal of Widget Research, March 32.", "Journal of Widget Research", std::nullopt, false, false},
        {"Journal of Widget Research,", "Journal of Widget Research", std::nullopt, false, false},
        {"", "Journal of Widget Research", std::nullopt, false, false},
        {"<p></p>", "", std::nullopt, false, false},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE("description: " + c.markup);
        std::optional<html::ShownText> shown = html::ShownText::read(c.markup);
        ASSERT_TRUE(shown);
        std::optional<ProfileFields> got = readPublisherProfile(c.markup, *shown);
        EXPECT_EQ(got, c.profile) << "got " << describe(got) << ", expected " << describe(c.profile);
        EXPECT_EQ(isProfileText(c.markup, *shown), c.onlyProfileLines);
        // A description that has a profile's shape holds what the markup
        // test looks for.
        if (got) EXPECT_TRUE(mayHoldProfile(c.markup));
        EXPECT_EQ(isCitationLine(shown->text(), c.journal), c.citationLine) << "shown: " << shown->text();
    }
}

}  // namespace
}  // namespace feedbib::profiles
