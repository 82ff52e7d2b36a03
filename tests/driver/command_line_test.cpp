/*
 * Checks how parseCommandLine turns a list of words into a CommandLine or into a refusal with a
 * fixed message. Tables of word lists go through loops that first assert whether the Result is ok
 * and only then read its fields or compare its message. Two modes shape the expectations: by
 * default an unknown word with a dash is a feed, while --cite, or an option that implies it, makes
 * such a word an error. The last test walks optionTable() itself, so a row added there is tried
 * without a new case here. The tests share no state and create no files; the words alone decide
 * the result.
 */
#include "driver/command_line.hpp"

#include "formats/format_table.hpp"
#include "option_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace feedbib {
namespace {

using Action = CommandLine::Action;

// One row of the first table: the words as a shell would hand them over, without the program's
// name, and the fields the parse must give. The rows fill it by position, so a new field belongs
// at the end or every row has to change.
struct ParsedCase {
    std::vector<std::string> words;
    Action action;
    std::vector<FeedArgument> feeds;
    bool cite;
    std::vector<std::string> knownFiles;
    int jobs;
};

// Covers runs that parse. With no words at all the default mode still succeeds with an empty feed
// list, whereas --cite without a feed is refused in the next test. When help or version is asked
// for, the feeds are expected empty even if some were named: {"a", "--bogus", "-h"} gives showHelp
// and no "a".
TEST(ParseCommandLine, ReadsTheWordsIntoTheRun) {
    // Rows that give no jobs option compare with the class's own constant, so a changed default
    // does not break the table.
    const int fallback = CommandLine::defaultJobs;
    const ParsedCase cases[] = {
        {{}, Action::convert, {}, false, {}, fallback},
        {{"a.xml", "-", "b.xml"},
         Action::convert,
         {{"a.xml", false}, {"-", false}, {"b.xml", false}},
         false,
         {},
         fallback},
        // --pubmed holds for the feeds after it, in any letter case.
        {{"a", "--PubMed", "b", "c"}, Action::convert, {{"a", false}, {"b", true}, {"c", true}}, false, {}, fallback},
        // Help and version win wherever they stand before "--".
        {{"a", "--bogus", "-h"}, Action::showHelp, {}, false, {}, fallback},
        {{"--version", "--help"}, Action::showVersion, {}, false, {}, fallback},
        {{"--", "--help"}, Action::convert, {{"--help", false}}, false, {}, fallback},
        // A "--" that -o takes as its file ends no options.
        {{"-o", "--", "a", "-V"}, Action::showVersion, {}, false, {}, fallback},
        // Without --cite, words that look like options are feeds, as ever.
        {{"-pubmed", "--pubmed=1", "-x", "-junk"},
         Action::convert,
         {{"-pubmed", false}, {"--pubmed=1", false}, {"-x", false}, {"-junk", false}},
         false,
         {},
         fallback},
        // The four spellings of the jobs option.
        {{"-j", "3", "a"}, Action::convert, {{"a", false}}, false, {}, 3},
        {{"-j12", "a"}, Action::convert, {{"a", false}}, false, {}, 12},
        {{"--jobs", "1", "a"}, Action::convert, {{"a", false}}, false, {}, 1},
        {{"a", "--jobs=1000"}, Action::convert, {{"a", false}}, false, {}, 1000},
        // Short options bundled behind one dash, the last taking the rest
        // of the word or the next word as its value.
        {{"-qj7", "a"}, Action::convert, {{"a", false}}, false, {}, 7},
        {{"-qj", "5", "a"}, Action::convert, {{"a", false}}, false, {}, 5},
        {{"a", "-qh"}, Action::showHelp, {}, false, {}, fallback},
        {{"-qV", "a"}, Action::showVersion, {}, false, {}, fallback},
        // A bundle with a letter that is no option is a feed as a whole.
        {{"-qx", "-jq"}, Action::convert, {{"-qx", false}, {"-jq", false}}, false, {}, fallback},
        // --cite counts for the whole run, wherever it stands before "--".
        {{"a", "--cite", "--known", "r.bib", "--known=s.bib", "-"},
         Action::convert,
         {{"a", false}, {"-", false}},
         true,
         {"r.bib", "s.bib"},
         fallback},
        {{"a", "--", "--cite"}, Action::convert, {{"a", false}, {"--cite", false}}, false, {}, fallback},
        {{"--cite", "--", "-x"}, Action::convert, {{"-x", false}}, true, {}, fallback},
    };
    for (const ParsedCase& c : cases) {
        // Names the row in a failure, as in [-qj][5][a]. The brackets show where one word ends,
        // and joining works for the first row too, which has no words and so no front() to print.
        std::string shown;
        for (const std::string& word : c.words) shown += "[" + word + "]";
        Result<CommandLine> line = parseCommandLine(c.words);
        // ASSERT leaves the whole test at the first row that does not parse, because the lines
        // below reach through the Result and need a value in it. The EXPECT lines after it let the
        // other fields and rows still be checked.
        ASSERT_TRUE(line.ok()) << shown << ": " << line.message();
        EXPECT_EQ(line->action, c.action) << shown;
        EXPECT_EQ(line->feeds, c.feeds) << shown;
        EXPECT_EQ(line->cite, c.cite) << shown;
        EXPECT_EQ(line->knownFiles, c.knownFiles) << shown;
        EXPECT_EQ(line->jobs, c.jobs) << shown;
    }
}

// Pins the exact wording of refusals, which name the long option even when the short one was
// typed: "-j" alone reports --jobs. A value is taken before it is judged, so "--jobs -3" complains
// about '-3' and does not treat it as another option. Unlike --pubmed, --cite must be in lower
// case. "-o -" counts as giving --output, so it clashes with --update although it leaves the
// output file name empty.
TEST(ParseCommandLine, RefusesWhatItCannotRunWithAUsageError) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--known", "r.bib"}, "no feed given"},
        {{"--cite", "--known"}, "--known needs a value"},
        {{"--cite", "--known="}, "--known needs a file name"},
        {{"--cite", "--foo", "a"}, "unknown option --foo"},
        {{"--cite", "-x"}, "unknown option -x"},
        {{"--cite"}, "no feed given"},
        {{"--pubmed", "--cite", "--"}, "no feed given"},
        {{"--cite", "--Cite"}, "unknown option --Cite"},
        {{"-j"}, "--jobs needs a value"},
        {{"-j", "0", "a"}, "--jobs needs a number from 1 to 1000, not '0'"},
        {{"--jobs=1001"}, "--jobs needs a number from 1 to 1000, not '1001'"},
        {{"--jobs", "-3"}, "--jobs needs a number from 1 to 1000, not '-3'"},
        {{"--jobs", "4x"}, "--jobs needs a number from 1 to 1000, not '4x'"},
        {{"--jobs="}, "--jobs needs a number from 1 to 1000, not ''"},
        // The options of citation mode's output.
        // Every format of the table, in its order ("bibtex, biblatex, ...").
        {{"--cite", "--format", "xml", "a"}, "--format needs one of " + formats::formatNames() + ", not 'xml'"},
        {{"--cite", "--format"}, "--format needs a value"},
        {{"--update", "-", "a"}, "--update needs a file name, not '-'"},
        {{"-o", "-", "--update", "refs.bib", "a"}, "--output and --update cannot be used together"},
        {{"--mailto", "jane@example.org", "a"}, "--mailto needs --enrich"},
        {{"--feeds", "-", "-"}, "--feeds - reads the list from standard input, which nothing else may read"},
        {{"--feeds=-", "--feeds", "-"}, "--feeds - reads the list from standard input, which nothing else may read"},
        {{"--cite", "-o"}, "--output needs a value"},
        {{"--cite", "--update=", "a"}, "--update needs a file name"},
        {{"--cite", "-o", "a.bib", "--output=b.bib", "a"}, "--output may be given only once"},
        {{"--cite", "--update", "a.bib", "--update", "a.bib", "a"}, "--update may be given only once"},
        {{"--cite", "-o", "new.bib", "--update", "refs.bib", "a"}, "--output and --update cannot be used together"},
        // How titles and keys are written.
        {{"--cite", "--title-case", "Keep", "a"}, "--title-case needs style or keep, not 'Keep'"},
        {{"--cite", "--title-case"}, "--title-case needs a value"},
        {{"--cite", "--keys="}, "--keys needs a pattern"},
        {{"--cite", "--keys", "{year}{word}", "a"},
         "--keys '{year}{word}' can give an empty key (it needs {family} or a character of its own)"},
        {{"--cite", "--keys", "{journal}{page}", "a"},
         "--keys '{journal}{page}' can give an empty key (it needs {family} or a character of its own)"},
        {{"--cite", "--keys", "{family}{title}", "a"},
         "--keys '{family}{title}' names an unknown part {title} (the parts are {family}, {year}, {word}, "
         "{words2}, {journal} and {page})"},
        {{"--cite", "--keys", "{family", "a"}, "--keys '{family' leaves a { unclosed"},
        {{"--cite", "--keys", "{family} {year}", "a"},
         "--keys '{family} {year}' holds ' ', which a key may not hold (only letters, digits, -_:. and the parts)"},
        {{"--cite", "--keys", "{family},{year}", "a"},
         "--keys '{family},{year}' holds ',', which a key may not hold (only letters, digits, -_:. and the parts)"},
        {{"--cite", "--keys", "ref", "a"},
         "--keys 'ref' names no part (the parts are {family}, {year}, {word}, {words2}, {journal} and {page})"},
    };
    // The whole message is compared, so rewording one in the parser means changing its row here.
    // Each row needs at least one word, since front() labels a failure.
    for (const auto& [words, message] : cases) {
        Result<CommandLine> line = parseCommandLine(words);
        ASSERT_FALSE(line.ok()) << words.front();
        EXPECT_EQ(line.message(), message);
    }
}

// In a bundle the letters before the one with a value act as plain switches: in "-qoout.bib" q
// sets quiet, then o takes the remaining "out.bib". If nothing is left in the word, as in "-qo",
// the next word is the value. All the rows turn on citation mode, where the failures further down
// become errors instead of feeds.
TEST(ParseCommandLine, ShortOptionsTakeTheirValueInTheSameWordOrTheNext) {
    const struct {
        std::vector<std::string> words;
        std::string outputFile;
        bool quiet;
    } cases[] = {
        {{"--cite", "-oout.bib", "a"}, "out.bib", false},
        {{"--cite", "-qoout.bib", "a"}, "out.bib", true},
        {{"--cite", "-qo", "out.bib", "a"}, "out.bib", true},
        {{"--cite", "--output=out.bib", "-q", "a"}, "out.bib", true},
    };
    for (const auto& c : cases) {
        Result<CommandLine> line = parseCommandLine(c.words);
        // Rows are labelled by their second word, because the first is --cite in each of them. A
        // new row therefore needs two words or more.
        ASSERT_TRUE(line.ok()) << c.words[1] << ": " << line.message();
        EXPECT_EQ(line->outputFile, c.outputFile) << c.words[1];
        EXPECT_EQ(line->quiet, c.quiet) << c.words[1];
        EXPECT_EQ(line->feeds, (std::vector<FeedArgument>{{"a", false}})) << c.words[1];
    }
    // A bundle with one unknown letter is refused as a whole word, so the message says -qx and not
    // -x. A switch that takes no value is unknown once "=yes" is attached to it, and the message
    // repeats the word in full.
    const std::pair<std::vector<std::string>, std::string> failures[] = {
        {{"--cite", "-qo"}, "--output needs a value"},
        {{"--cite", "-qx", "a"}, "unknown option -qx"},
        {{"--cite", "--quiet=yes", "a"}, "unknown option --quiet=yes"},
    };
    for (const auto& [words, message] : failures) {
        Result<CommandLine> line = parseCommandLine(words);
        ASSERT_FALSE(line.ok()) << words[1];
        EXPECT_EQ(line.message(), message);
    }
}

// Options that only make sense for citations imply --cite, so a user may leave it out. The proof
// is twofold: the cite field is set, and a stray "-x" is refused, which the default mode would
// have taken as a feed.
TEST(ParseCommandLine, TheOptionsOfCitationModeTurnItOn) {
    const std::vector<std::string> turningOn[] = {
        {"--cite"}, {"--format=ris"}, {"--format", "ris"}, {"-o", "out.bib"}, {"-oout.bib"}, {"--output=out.bib"},
        {"-qo", "out.bib"}, {"--update", "refs.bib"}, {"--known", "refs.bib"}, {"--known=refs.bib"}, {"--enrich"},
        {"--title-case", "keep"}, {"--keys={family}{page}"},
    };
    // Taken by value because the body appends to the words. They grow in two steps: {"-o",
    // "out.bib"} becomes {"-o", "out.bib", "a"} for the run that must parse, then gains "-x" for
    // the run that must fail.
    for (std::vector<std::string> words : turningOn) {
        // Copied before the first push_back, which may move the vector's strings and leave a
        // reference to the first one dangling.
        const std::string shown = words.front();
        words.push_back("a");
        Result<CommandLine> line = parseCommandLine(words);
        ASSERT_TRUE(line.ok()) << shown << ": " << line.message();
        EXPECT_TRUE(line->cite) << shown;
        EXPECT_EQ(line->feeds, (std::vector<FeedArgument>{{"a", false}})) << shown;
        // In citation mode a word that looks like an option is none.
        words.push_back("-x");
        Result<CommandLine> unknown = parseCommandLine(words);
        ASSERT_FALSE(unknown.ok()) << shown;
        EXPECT_EQ(unknown.message(), "unknown option -x") << shown;
    }
    // The options of either mode leave the default mode as it is, and its
    // words that look like options feeds.
    const std::vector<std::string> either = {"-q", "-j2", "--timeout", "3", "--max-size=1M", "--feeds", "l.txt",
                                             "--pubmed", "-x"};
    // Parses options that belong to both modes. The list l.txt stands before --pubmed and stays an
    // ordinary list, while "-x" comes after it and is a feed in PubMed mode. Had any of these
    // options implied --cite, "-x" would have failed the parse.
    Result<CommandLine> line = parseCommandLine(either);
    ASSERT_TRUE(line.ok()) << line.message();
    EXPECT_FALSE(line->cite);
    EXPECT_EQ(line->feeds, (std::vector<FeedArgument>{{"l.txt", false, true}, {"-x", true}}));
    // "-o -" is standard output.
    Result<CommandLine> standard = parseCommandLine(std::vector<std::string>{"-o", "-", "a"});
    ASSERT_TRUE(standard.ok()) << standard.message();
    EXPECT_TRUE(standard->cite);
    // Standard output is stored as an empty name, the same as when -o is absent. Code that reads
    // outputFile cannot tell the two apart by this field.
    EXPECT_EQ(standard->outputFile, "");
}

// Covers the limits on time and size. Sizes count in units of 1024 and the unit may be in lower
// case: "2k" is 2 * 1024 = 2048, and "3M" is 3 << 20 = 3145728. Each limit is independent, so a
// row that sets one expects the defaults of the others: 30 seconds, 1 << 30 bytes and 600 seconds.
TEST(ParseCommandLine, ReadsTheLoadingLimits) {
    const struct {
        std::vector<std::string> words;
        int timeout;
        // Needs 64 bits: the 4G row expects 4 << 30 = 4294967296, one more than 32 bits can hold.
        // The rows build their values from std::uint64_t for the same reason, as shifting a plain
        // int that far would overflow.
        std::uint64_t maxSize;
        // Stands last with a default so that rows which don't touch --max-time can leave it out
        // and still check for 600.
        int maxTime = 600;
    } cases[] = {
        {{"a"}, 30, std::uint64_t{1} << 30},
        {{"--timeout", "5", "a"}, 5, std::uint64_t{1} << 30},
        {{"--timeout=86400", "a"}, 86400, std::uint64_t{1} << 30},
        {{"--max-size", "1500", "a"}, 30, 1500},
        {{"--max-size=2k", "a"}, 30, 2048},
        {{"--max-size", "3M", "--timeout", "1", "a"}, 1, std::uint64_t{3} << 20},
        {{"a", "--max-size=4G"}, 30, std::uint64_t{4} << 30},
        {{"--max-time", "5", "a"}, 30, std::uint64_t{1} << 30, 5},
        {{"--max-time=86400", "--timeout=2", "a"}, 2, std::uint64_t{1} << 30, 86400},
    };
    for (const auto& c : cases) {
        Result<CommandLine> line = parseCommandLine(c.words);
        ASSERT_TRUE(line.ok()) << c.words.front() << ": " << line.message();
        EXPECT_EQ(line->feeds, (std::vector<FeedArgument>{{"a", false}})) << c.words.front();
        EXPECT_EQ(line->timeoutSeconds, c.timeout) << c.words.front();
        EXPECT_EQ(line->maxSize, c.maxSize) << c.words.front();
        EXPECT_EQ(line->maxTimeSeconds, c.maxTime) << c.words.front();
    }
    // Both ends of the ranges are tried from outside: 0 and 86401 fail where 86400 passed above.
    // Fractions, unknown units, a unit without digits and a sign are refused too. 99999999999G has
    // valid digits and a valid unit, but times 2^30 it comes to about 1.07e20, beyond the 1.8e19
    // that 64 bits hold, so it must be an error and not wrap round to some small limit.
    const std::pair<std::vector<std::string>, std::string> failures[] = {
        {{"--timeout"}, "--timeout needs a value"},
        {{"--timeout", "0", "a"}, "--timeout needs a number of seconds from 1 to 86400, not '0'"},
        {{"--timeout=1.5", "a"}, "--timeout needs a number of seconds from 1 to 86400, not '1.5'"},
        {{"--timeout=86401", "a"}, "--timeout needs a number of seconds from 1 to 86400, not '86401'"},
        {{"--max-time"}, "--max-time needs a value"},
        {{"--max-time", "0", "a"}, "--max-time needs a number of seconds from 1 to 86400, not '0'"},
        {{"--max-time=86401", "a"}, "--max-time needs a number of seconds from 1 to 86400, not '86401'"},
        {{"--max-size", "0"}, "--max-size needs a number of bytes, with K, M or G for units of 1024, not '0'"},
        {{"--max-size", "1T"}, "--max-size needs a number of bytes, with K, M or G for units of 1024, not '1T'"},
        {{"--max-size", "G"}, "--max-size needs a number of bytes, with K, M or G for units of 1024, not 'G'"},
        {{"--max-size=-1"}, "--max-size needs a number of bytes, with K, M or G for units of 1024, not '-1'"},
        {{"--max-size=99999999999G"},
         "--max-size needs a number of bytes, with K, M or G for units of 1024, not '99999999999G'"},
    };
    for (const auto& [words, message] : failures) {
        Result<CommandLine> line = parseCommandLine(words);
        ASSERT_FALSE(line.ok()) << words.front();
        EXPECT_EQ(line.message(), message);
    }
}

// A list is kept as one entry in the order of the words, marked by the third field, and takes the
// PubMed mode in force at its place. Here one.txt comes before --pubmed and two.opml after it.
// Neither file exists for this test: parsing only records the name, and expandFeedLists reads the
// file later.
TEST(ParseCommandLine, AListOfFeedsStandsWhereTheOptionStands) {
    const std::vector<std::string> words = {"a", "--feeds", "one.txt", "--pubmed", "--feeds=two.opml", "b"};
    Result<CommandLine> line = parseCommandLine(words);
    ASSERT_TRUE(line.ok()) << line.message();
    EXPECT_EQ(line->feeds, (std::vector<FeedArgument>{
                               {"a", false}, {"one.txt", false, true}, {"two.opml", true, true}, {"b", true}}));
    // A missing value and an empty one are told apart: "--feeds" as the last word has nothing to
    // take, while "--feeds=" does give a value, of no characters.
    Result<CommandLine> missing = parseCommandLine(std::vector<std::string>{"--feeds"});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "--feeds needs a value");
    Result<CommandLine> empty = parseCommandLine(std::vector<std::string>{"--feeds="});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.message(), "--feeds needs a file name");
}

// The cache options do not imply --cite as --known or --enrich do; without it they are refused.
// They also exclude each other, whereas either one alone is fine.
TEST(ParseCommandLine, TheCacheIsCitationModes) {
    Result<CommandLine> named = parseCommandLine(std::vector<std::string>{"--cite", "--cache", "c", "a"});
    ASSERT_TRUE(named.ok()) << named.message();
    EXPECT_EQ(named->cacheDirectory, "c");
    EXPECT_FALSE(named->noCache);
    // Here --no-cache comes before the --cite it needs. The demand can therefore be judged only
    // once all the words are read, not when the option is met.
    Result<CommandLine> none = parseCommandLine(std::vector<std::string>{"a", "--no-cache", "--cite"});
    ASSERT_TRUE(none.ok()) << none.message();
    EXPECT_TRUE(none->noCache);
    EXPECT_EQ(none->cacheDirectory, "");
    const std::pair<std::vector<std::string>, std::string> failures[] = {
        {{"--cache", "c", "a"}, "--cache needs --cite"},
        {{"--no-cache", "a"}, "--no-cache needs --cite"},
        {{"--cite", "--cache=", "a"}, "--cache needs a folder"},
        {{"--cite", "--cache"}, "--cache needs a value"},
        {{"--cite", "--cache=c", "--no-cache", "a"}, "--cache and --no-cache exclude each other"},
    };
    for (const auto& [words, message] : failures) {
        Result<CommandLine> line = parseCommandLine(words);
        ASSERT_FALSE(line.ok()) << words.front();
        EXPECT_EQ(line.message(), message);
    }
}

// When --format is absent the format stays null, even if the output file is called new.bib or
// refs.json; the parser draws nothing from the extension. Format names match in any letter case.
// Giving --format again is allowed and the last one counts, so ris followed by bibtex gives
// bibtex, unlike --output and --update, which may be given only once.
TEST(ParseCommandLine, ReadsTheFormatAndTheFileOfTheOutput) {
    struct OutputCase {
        std::vector<std::string> words;
        const char* format;  // nothing when --format is not given
        std::string outputFile, updateFile;
    };
    const OutputCase cases[] = {
        {{"--cite", "a"}, nullptr, "", ""},
        {{"--cite", "--format", "biblatex", "a"}, "biblatex", "", ""},
        {{"--cite", "--format=CSL-JSON", "a"}, "csl-json", "", ""},
        {{"--format=ris", "--format", "bibtex", "--cite", "a"}, "bibtex", "", ""},
        {{"--cite", "-o", "new.bib", "a"}, nullptr, "new.bib", ""},
        {{"--cite", "--output", "new.ris", "--format", "ris", "a"}, "ris", "new.ris", ""},
        {{"--cite", "--output=dir/new.bib", "a"}, nullptr, "dir/new.bib", ""},
        {{"--cite", "--update", "refs.json", "a"}, nullptr, "", "refs.json"},
        {{"a", "--update=refs.bib", "--cite"}, nullptr, "", "refs.bib"},
    };
    for (const OutputCase& c : cases) {
        Result<CommandLine> line = parseCommandLine(c.words);
        ASSERT_TRUE(line.ok()) << c.words[1] << ": " << line.message();
        // Compares pointers, so the parser must hand out the very format that formatNamed finds.
        // The condition keeps a null name from being passed to it. Labels use the second word,
        // which each row has.
        EXPECT_EQ(line->format, c.format ? formats::formatNamed(c.format) : nullptr) << c.words[1];
        EXPECT_EQ(line->outputFile, c.outputFile) << c.words[1];
        EXPECT_EQ(line->updateFile, c.updateFile) << c.words[1];
        EXPECT_EQ(line->feeds, (std::vector<FeedArgument>{{"a", false}})) << c.words[1];
    }
}

// Without options, titles follow the style and the key pattern is the default one. Asking for
// "style" by name gives the same title rule as leaving the option out.
TEST(ParseCommandLine, ReadsHowTitlesAndKeysAreWritten) {
    Result<CommandLine> plain = parseCommandLine(std::vector<std::string>{"--cite", "a"});
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain->titleCase, record::TitleCaseRule::style);
    EXPECT_TRUE(plain->keys.isDefault());

    Result<CommandLine> line = parseCommandLine(
        std::vector<std::string>{"--cite", "--title-case=keep", "--keys", "{journal}{year}:{family}", "a"});
    ASSERT_TRUE(line.ok()) << line.message();
    EXPECT_EQ(line->titleCase, record::TitleCaseRule::keep);
    using Part = record::KeyPattern::Part;
    // The pattern is cut into pieces from left to right. Only literal text carries a string:
    // "{journal}{year}:{family}" gives journal, year, the text ":" and family, four pieces in all.
    // The order matters, since the vectors are compared element by element.
    EXPECT_EQ(line->keys.pieces(), (std::vector<record::KeyPattern::Piece>{
                                       {Part::journal, ""}, {Part::year, ""}, {Part::text, ":"}, {Part::family, ""}}));
    Result<CommandLine> style = parseCommandLine(std::vector<std::string>{"--cite", "--title-case", "style", "a"});
    ASSERT_TRUE(style.ok());
    EXPECT_EQ(style->titleCase, record::TitleCaseRule::style);
}

// Builds one valid run for each spelling of each row from what the row says about itself. A row
// with a value, a need and a letter is tried twice, for instance as --cite, the option, its
// sample, the option it needs with that one's sample, and f.xml. A new row passes without changes
// here if its kind of value has a sample and it accepts that sample.
TEST(ParseCommandLine, TakesEveryOptionOfTheTable) {
    // A value of each kind the rows name, so that a new row is tried too.
    const std::map<std::string_view, std::string> samples = {
        {"FILE", "r.bib"}, {"FORMAT", "ris"},  {"DIR", "cache"},          {"N", "2"},
        {"SECONDS", "2"},  {"BYTES", "1M"},    {"URL", "http://127.0.0.1:1"}, {"ADDRESS", "jane@example.org"},
        {"KEY", "0123456789abcdef"},
        {"HOW", "keep"},   {"PATTERN", "{journal}{page}-{family}"},
    };
    for (const OptionRow& row : optionTable()) {
        // The row that ends the options is left out: after it the words a row needs, and any later
        // option, would be read as feeds.
        if (row.endsOptions) continue;
        std::vector<std::string> spellings = {std::string(row.name)};
        // A letter of 0 means that the row has no short form.
        if (row.letter != 0) spellings.push_back(std::string("-") + row.letter);
        for (const std::string& spelling : spellings) {
            std::vector<std::string> words = {"--cite", spelling};
            if (!row.valueName.empty()) {
                // Stops with a clear message when a row brings a new kind of value, before at()
                // would throw for the missing key.
                ASSERT_TRUE(samples.count(row.valueName)) << "no sample " << row.valueName << " for " << row.name;
                words.push_back(samples.at(row.valueName));
            }
            // Some options are refused alone, as --mailto is without --enrich, so the needed one
            // is added. It can follow the option because needs are not bound to an order.
            if (!row.needs.empty()) {
                words.emplace_back(row.needs);
                // The option needed may take a value of its own (--readd needs --update FILE).
                for (const OptionRow& needed : optionTable())
                    if (needed.name == row.needs && !needed.valueName.empty())
                        words.push_back(samples.at(needed.valueName));
            }
            words.push_back("f.xml");
            Result<CommandLine> line = parseCommandLine(words);
            ASSERT_TRUE(line.ok()) << spelling << ": " << line.message();
            EXPECT_EQ(line->action, row.action) << spelling;
            // Help and version end the run without feeds, so the comparison below holds only for
            // rows that convert.
            if (line->action != Action::convert) continue;
            // The feed comes last, so it is in PubMed mode exactly when the row under test is
            // --pubmed. For --feeds the sample r.bib is itself an entry, a list that stands before
            // f.xml.
            std::vector<FeedArgument> feeds = {{"f.xml", row.name == "--pubmed"}};
            if (row.name == "--feeds") feeds.insert(feeds.begin(), FeedArgument{"r.bib", false, true});
            EXPECT_EQ(line->feeds, feeds) << spelling;
        }
    }
    // Each option word the parser lists is one of the table's.
    EXPECT_EQ(knownOptions().size(), std::count_if(optionTable().begin(), optionTable().end(), [](const OptionRow& row) {
                                         // Each row counts once for its name and once more if it
                                         // has a letter, so 30 rows with 8 letters would need 38
                                         // known words.
                                         return row.letter != 0;
                                     }) + optionTable().size());
}

}  // namespace
}  // namespace feedbib
