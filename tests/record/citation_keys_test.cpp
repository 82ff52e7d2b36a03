/*
 * Checks how a citation's key is built from its authors, year, title, journal and first page, and
 * how it is then made unique. baseKey gives the key a single citation asks for, by the default
 * pattern or by one that KeyPattern::parse has read. CitationKeys holds the keys already taken,
 * through take or an earlier assign, and adds a letter suffix when the base key is among them.
 * Known keys therefore have to be taken before the run's citations are assigned, and the order of
 * the citations decides which one keeps the bare key.
 */
#include "record/citation_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::record {
namespace {

// Year 0 stands for no year and an empty title leaves the citation without any title run, so the
// cases can test keys with those parts missing. A title that is given becomes one run.
Citation citation(std::vector<Person> authors, int year, std::string title) {
    Citation c;
    c.authors = std::move(authors);
    c.year = year;
    if (!title.empty()) c.title = {{title}};
    return c;
}

TEST(CitationKeys, GivesFamilyYearWordAndTheNextFreeSuffix) {
    // The family name holds a u with an umlaut as UTF-8 bytes. Folding drops the mark and adds no
    // letter, so the keys below begin with "muller", not "mueller".
    const Person mueller{"M\xC3\xBCller", "Anna", "", false};
    struct Case {
        std::vector<std::string> known;  // keys taken before the run, as a --known file holds them
        // Assigned in this order, which matters where base keys repeat: the first citation gets
        // the bare key and later ones get the suffixes.
        std::vector<Citation> run;
        // One key for each citation of the run, at the same position.
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {citation({mueller}, 2024, "The Dynamics of Sleep")}, {"muller2024dynamics"}},
        // Repeats get a, b, ...; the first keeps none.
        {{},
         {citation({mueller}, 2024, "The Dynamics of Sleep"), citation({mueller}, 2024, "Dynamics, again"),
          citation({mueller}, 2024, "A dynamics")},
         {"muller2024dynamics", "muller2024dynamicsa", "muller2024dynamicsb"}},
        // No author, no year, no title word.
        {{}, {citation({}, 2020, "On the Origin")}, {"anon2020origin"}},
        {{}, {citation({{"Smith", "J.", "", false}}, 0, "")}, {"smith"}},
        {{}, {citation({{"Smith", "J.", "", false}}, 2021, "On a the of")}, {"smith2021"}},
        // A name of another script is transliterated.
        {{}, {citation({{"\xE5\xBC\xA0", "Wei", "", false}}, 2021, "Graphene")}, {"zhang2021graphene"}},
        {{}, {citation({{"\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF\xCF\x82", "", "", false}}, 2020, "Sleep")},
         {"papadopoulos2020sleep"}},
        // Particles and blanks dropped, letters folded to ASCII.
        {{}, {citation({{"van Beethoven", "Ludwig", "", false}}, 1808, "Symphony No. 5")}, {"beethoven1808symphony"}},
        {{}, {citation({{"De Freitas", "Julian", "", false}}, 2019, "\xC3\x89tude")}, {"defreitas2019etude"}},
        {{}, {citation({{"Stra\xC3\x9F" "er", "", "", false}, {"\xC3\x98stergaard", "", "", false}}, 2022,
                       "\xCE\xB1-Synuclein in the gut")},
         {"strasser2022alphasynuclein"}},
        {{}, {citation({{"\xC3\x98stergaard", "", "", false}}, 2022, "\xC5\x81\xC3\xB3" "d\xC5\xBA diaries")},
         {"ostergaard2022lodz"}},
        {{}, {citation({{"Human Microbiome Project Consortium", "", "", true}}, 2012, "Structure")},
         {"humanmicrobiomeproject2012structure"}},
        // An organisation gives at most its first three words that give letters.
        {{}, {citation({{"Lab For Exosphere And Near Space Environment Studies", "", "", true}}, 2019, "Data")},
         {"labforexosphere2019data"}},
        {{}, {citation({{"- & Example Survey", "", "", true}}, 2019, "Data")}, {"examplesurvey2019data"}},
        // The word part is at most 20 characters, counted once folded.
        {{}, {citation({{"Ode", "", "", false}}, 2023, "Electrochemiluminescence of gels")}, {"ode2023electrochemiluminesc"}},
        {{}, {citation({{"Ode", "", "", false}}, 2023, "Metal-Organic-Framework-Derived carbons")},
         {"ode2023metalorganicframewor"}},
        {{}, {citation({{"Ode", "", "", false}}, 2023, "\xC3\x9C" "berstrukturierungsgrad")}, {"ode2023uberstrukturierungsg"}},
        {{}, {citation({{"Ode", "", "", false}}, 2023, "Photoluminescence12 now")}, {"ode2023photoluminescence12"}},
        // Compatibility forms, a Cyrillic letter typed in a Latin name, and
        // a Latin letter without a decomposition.
        {{}, {citation({{"\xD0\xA1" "osta", "Rui", "", false}}, 2022, "E\xEF\xAC\x83" "cient \xEF\xBC\xA7raphene")},
         {"costa2022efficient"}},
        {{}, {citation({{"\xC4\xA6" "a\xC4\xA1" "ar", "", "", false}}, 2022, "\xEF\xBC\xA7raphene")}, {"hagar2022graphene"}},
        {{}, {citation({{"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2", "", "", false}}, 2022, "Graphene")},
         {"ivanov2022graphene"}},
        // Words are split at any blank (a tab, a no-break space), and the
        // first word left after the stop words, folded, decides.
        {{}, {citation({{"Ode", "", "", false}}, 2023, "\tThe\xC2\xA0 sleep  of mice")}, {"ode2023sleep"}},
        {{}, {citation({{"Ode", "", "", false}}, 2023, "TH\xC3\x89 (of) sleep")}, {"ode2023sleep"}},
        {{}, {citation({{"Ode", "", "", false}}, 2023, "\xE2\x80\x94 -- sleep")}, {"ode2023sleep"}},
        {{}, {citation({{"Ode", "", "", false}}, 2023, "The of")}, {"ode2023"}},
        {{}, {citation({{"Le\xC2\xA0Rond d\xE2\x80\x99" "Alembert", "", "", false}}, 2023, "")}, {"leronddalembert2023"}},
        // A key taken in a --known file, in any letter case, is not given again.
        {{"Muller2024Dynamics"}, {citation({mueller}, 2024, "The Dynamics of Sleep")}, {"muller2024dynamicsa"}},
        {{"muller2024dynamics", "MULLER2024DYNAMICSA"},
         {citation({mueller}, 2024, "The Dynamics of Sleep"), citation({mueller}, 2024, "The Dynamics of Sleep")},
         {"muller2024dynamicsb", "muller2024dynamicsc"}},
    };
    for (const Case& c : cases) {
        // A new set of keys for each case. With a shared one, the "muller2024dynamics" of the
        // first case would still be taken in the second, whose first citation would then get a
        // suffix.
        CitationKeys keys;
        for (const std::string& key : c.known) keys.take(key);
        std::vector<std::string> given;
        for (const Citation& item : c.run) given.push_back(keys.assign(item));
        // The expected keys are compared as a whole, so a failure names the case by its first key.
        EXPECT_EQ(given, c.expected) << (c.expected.empty() ? "" : c.expected.front());
    }
}

TEST(CitationKeys, TakesTheWordFromTitlesInSeveralRunsAndKnownKeysBeyondAscii) {
    Citation styled = citation({{"Ode", "", "", false}}, 2023, "");
    // The runs join to "A Dynamics of" before words are split. Read run by run, the word after the
    // stop word "A" would be "Dyna", and the key would end there.
    styled.title = {{"A "}, {"Dyna", text::italic}, {"mics of"}};
    EXPECT_EQ(baseKey(styled), "ode2023dynamics");

    // A known key is compared case-folded, whatever its letters.
    Citation strasser = citation({{"Stra\xC3\x9F" "er", "", "", false}}, 2020, "");
    // Case folding turns the sharp s into "ss", so all three spellings fold to "strasser2020".
    // That is also the citation's base key, as it has no title word, and so assign has to move on
    // to the suffix "a".
    for (std::string known : {"Stra\xC3\x9F" "er2020", "STRASSER2020", "strasser2020"}) {
        CitationKeys keys;
        keys.take(known);
        EXPECT_TRUE(keys.isTaken("strasser2020")) << known;
        EXPECT_TRUE(keys.isTaken("STRA\xC3\x9F" "ER2020")) << known;
        EXPECT_EQ(keys.assign(strasser), "strasser2020a") << known;
    }
    CitationKeys keys;
    // Comparing known keys ignores case but keeps accents: the capital and small accented E match,
    // while a plain "e" is another key. Building a key from a citation goes further and drops the
    // accent as well.
    keys.take("\xC3\x89tude2020");
    EXPECT_TRUE(keys.isTaken("\xC3\xA9TUDE2020"));
    EXPECT_FALSE(keys.isTaken("etude2020"));
}

// Suffixes count from 1 in letters with no zero digit: 26 of one letter, then 26 * 26 = 676 of
// two. Number 702 is therefore "zz" and 703 the first of three letters, "aaa".
TEST(CitationKeys, SuffixesRunFromAToZThenTwoLetters) {
    EXPECT_EQ(keySuffix(1), "a");
    EXPECT_EQ(keySuffix(26), "z");
    EXPECT_EQ(keySuffix(27), "aa");
    EXPECT_EQ(keySuffix(28), "ab");
    EXPECT_EQ(keySuffix(26 + 26 * 26), "zz");
    EXPECT_EQ(keySuffix(27 + 26 * 26), "aaa");

    CitationKeys keys;
    Citation same = citation({{"Lee", "", "", false}}, 2000, "Same");
    std::vector<std::string> given;
    // The first key has no suffix, so the key at index n carries keySuffix(n): index 26 ends in
    // "z" and index 27 in "aa".
    for (int i = 0; i < 29; ++i) given.push_back(keys.assign(same));
    EXPECT_EQ(given[0], "lee2000same");
    EXPECT_EQ(given[1], "lee2000samea");
    EXPECT_EQ(given[26], "lee2000samez");
    EXPECT_EQ(given[27], "lee2000sameaa");
    EXPECT_EQ(given[28], "lee2000sameab");
    // Keys given by assign count as taken just as those passed to take do, again whatever their
    // letter case.
    EXPECT_TRUE(keys.isTaken("LEE2000SAMEAB"));
    EXPECT_FALSE(keys.isTaken("lee2000sameac"));
}

// Runs each pattern over three citations: one with all the parts, one with none, and one whose
// title holds only stop words and whose page is not a plain number.
TEST(CitationKeys, BuildsKeysFromAPatternOfParts) {
    Citation full = citation({{"van Beethoven", "Ludwig", "", false}}, 2021, "The Soft Electrochemical Actuators");
    // The {journal} part is made of initials without the small words: "of" and "the" give nothing,
    // which leaves "jacs". In the same way the journal of the third citation gives "ucp", its
    // first letter folded and the "&" passed over.
    full.journal = "Journal of the American Chemical Society";
    full.firstPage = "3456";
    Citation bare = citation({}, 0, "");
    Citation elocation = citation({{"\xC3\x98stergaard", "", "", false}}, 2022, "Of the");
    elocation.journal = "\xC3\x9C" "ber Chemie & Physik";
    // The hyphen is dropped from the page, so {page} gives "e202117".
    elocation.firstPage = "e2021-17";
    struct Case {
        std::string pattern;
        // Expected base keys for the three citations. A missing family name becomes "anon", while
        // other missing parts give nothing. The pattern's own characters stay even beside an empty
        // part, so "{journal}:{family}-{year}" gives ":anon-" for the bare citation.
        std::string full, bare, elocation;
    } cases[] = {
        // The default pattern gives the default keys.
        {"{family}{year}{word}", "beethoven2021soft", "anon", "ostergaard2022"},
        {"{family}{year}{words2}", "beethoven2021softelectrochemical", "anon", "ostergaard2022"},
        {"{family}{year}{journal}{page}", "beethoven2021jacs3456", "anon", "ostergaard2022ucpe202117"},
        {"{journal}:{family}-{year}", "jacs:beethoven-2021", ":anon-", "ucp:ostergaard-2022"},
        {"{family}_{page}.{word}", "beethoven_3456.soft", "anon_.", "ostergaard_e202117."},
        {"ref{year}", "ref2021", "ref", "ref2022"},
    };
    for (const Case& c : cases) {
        Result<KeyPattern> pattern = KeyPattern::parse(c.pattern);
        // Asserted rather than expected, because the lines below dereference the result and need a
        // pattern to be there.
        ASSERT_TRUE(pattern.ok()) << c.pattern << ": " << pattern.message();
        EXPECT_EQ(baseKey(full, *pattern), c.full) << c.pattern;
        EXPECT_EQ(baseKey(bare, *pattern), c.bare) << c.pattern;
        EXPECT_EQ(baseKey(elocation, *pattern), c.elocation) << c.pattern;
    }
    // The default is recognised by its parts, so writing it out in full counts the same as giving
    // no pattern.
    EXPECT_TRUE(KeyPattern::parse("{family}{year}{word}")->isDefault());
    EXPECT_TRUE(KeyPattern().isDefault());
    EXPECT_FALSE(KeyPattern::parse("{family}{word}")->isDefault());

    // A pattern's keys are made free as the default's are, case ignored.
    CitationKeys keys(*KeyPattern::parse("{journal}{year}{family}"));
    // The taken key differs from the base key "jacs2021beethoven" only in case, so even the first
    // citation assigned gets a suffix.
    keys.take("JACS2021Beethoven");
    EXPECT_EQ(keys.assign(full), "jacs2021beethovena");
    EXPECT_EQ(keys.assign(full), "jacs2021beethovenb");
}

// A pattern is judged by what it could give for any citation, before one is seen. Year, word,
// journal and page may all be missing at once, whereas {family} falls back to "anon" and a literal
// character is always there, so one of these two is required.
TEST(CitationKeys, RefusesAPatternThatCanGiveAnEmptyKey) {
    for (std::string pattern : {"{year}{word}", "{journal}{page}{words2}", "{word}"})
        EXPECT_EQ(KeyPattern::parse(pattern).message(),
                  "can give an empty key (it needs {family} or a character of its own)")
            << pattern;
    // An empty pattern gets a message of its own, which lists the parts, rather than the one about
    // empty keys.
    EXPECT_EQ(KeyPattern::parse("").message(),
              "names no part (the parts are {family}, {year}, {word}, {words2}, {journal} and {page})");
    // Part names are matched with their letter case, so "{Family}" is unknown.
    EXPECT_EQ(KeyPattern::parse("{Family}").message(),
              "names an unknown part {Family} (the parts are {family}, {year}, {word}, {words2}, {journal} and "
              "{page})");
    EXPECT_EQ(KeyPattern::parse("{family}{year").message(), "leaves a { unclosed");
    // Each of these has {family} and so could not give an empty key. They are refused for a
    // character outside the parts: a "#", a stray closing brace, a letter beyond ASCII, a quote or
    // a percent sign.
    for (std::string pattern : {"{family}#", "{family}}", "\xC3\xA9{family}", "{family}\"", "{family}%"})
        EXPECT_FALSE(KeyPattern::parse(pattern).ok()) << pattern;
    // A part that can be empty is fine beside one that cannot.
    EXPECT_TRUE(KeyPattern::parse("{year}x").ok());
    EXPECT_TRUE(KeyPattern::parse("{page}{family}").ok());
}

// The word comes back as it stands in the title, with its capitals and brackets, since folding to
// key letters is a later step: "Dynamics" here is "dynamics" in a key. Leading blanks and stop
// words are passed over, and a title with nothing else gives an empty word.
TEST(CitationKeys, FindsTheTitleWordTheKeyTakes) {
    EXPECT_EQ(firstKeyWord("The Dynamics of Sleep"), "Dynamics");
    EXPECT_EQ(firstKeyWord("  A (new) look"), "(new)");
    EXPECT_EQ(firstKeyWord("On the of"), "");
    EXPECT_EQ(firstKeyWord(""), "");
}

}  // namespace
}  // namespace feedbib::record
