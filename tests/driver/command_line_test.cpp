#include "driver/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib {
namespace {

using Action = CommandLine::Action;

struct ParsedCase {
    std::vector<std::string> words;
    Action action;
    std::vector<FeedArgument> feeds;
    bool cite;
    std::vector<std::string> knownFiles;
    int jobs;
};

TEST(ParseCommandLine, ReadsTheWordsIntoTheRun) {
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
        std::string shown;
        for (const std::string& word : c.words) shown += "[" + word + "]";
        Result<CommandLine> line = parseCommandLine(c.words);
        ASSERT_TRUE(line.ok()) << shown << ": " << line.message();
        EXPECT_EQ(line->action, c.action) << shown;
        EXPECT_EQ(line->feeds, c.feeds) << shown;
        EXPECT_EQ(line->cite, c.cite) << shown;
        EXPECT_EQ(line->knownFiles, c.knownFiles) << shown;
        EXPECT_EQ(line->jobs, c.jobs) << shown;
    }
}

TEST(ParseCommandLine, RefusesWhatItCannotRunWithAUsageError) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--known", "r.bib", "a"}, "--known needs --cite"},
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
    };
    for (const auto& [words, message] : cases) {
        Result<CommandLine> line = parseCommandLine(words);
        ASSERT_FALSE(line.ok()) << words.front();
        EXPECT_EQ(line.message(), message);
    }
}

TEST(ParseCommandLine, KnowsEveryOptionItAccepts) {
    // Each option word the parser lists is one it takes: none of them is
    // read as a feed.
    for (std::string_view option : knownOptions()) {
        std::vector<std::string> words = {"--cite", std::string(option)};
        if (option == "--known") words.push_back("r.bib");
        if (option == "-j" || option == "--jobs") words.push_back("2");
        words.push_back("f.xml");
        Result<CommandLine> line = parseCommandLine(words);
        ASSERT_TRUE(line.ok()) << option << ": " << line.message();
        if (line->action == Action::convert) {
            EXPECT_EQ(line->feeds, (std::vector<FeedArgument>{{"f.xml", option == "--pubmed"}})) << option;
        }
    }
}

}  // namespace
}  // namespace feedbib
