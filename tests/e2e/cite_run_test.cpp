// Citation mode as a whole: entries on standard output and nothing else,
// failures on standard error with the run going on, usage errors, the
// user's .bib files, and feeds from files, standard input and HTTP.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

class CiteRun : public FeedTest {};

// A small RSS 2.0 journal feed with Dublin Core authors.
std::string journalFeed(const std::string& items) {
    // The XML declaration has to be the very first bytes of the document. The test with a line
    // break before it relies on that, by putting characters in front of this string.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<channel>\n"
           "<title>Latest articles</title>\n" +
           items + "\n</channel>\n</rss>\n";
}

const std::string sleepItem =
    "<item><title>Sleep and memory</title><link>https://journal.example.org/a1</link>"
    "<dc:creator>Jane Doe</dc:creator><pubDate>Tue, 05 Mar 2024 06:00:00 GMT</pubDate></item>";
// The key is made of the surname, the year and a word of the title: Doe, 2024 and Sleep give
// doe2024sleep. The date 05 Mar 2024 gives the year and the month, which is written as the bare
// BibTeX macro mar, without braces.
const std::string sleepEntry =
    "@misc{doe2024sleep,\n"
    "  author = {Doe, Jane},\n"
    "  title = {Sleep and memory},\n"
    "  year = {2024},\n"
    "  month = mar,\n"
    "  url = {https://journal.example.org/a1}\n"
    "}\n\n";
// Same author and year as the first item, so the two keys differ by the title word alone:
// doe2024sleep and doe2024dreams.
const std::string dreamItem =
    "<item><title>Dreams of the night</title><link>https://journal.example.org/a2</link>"
    "<dc:creator>Jane Doe</dc:creator><pubDate>Wed, 06 Mar 2024 06:00:00 GMT</pubDate></item>";
const std::string dreamEntry =
    "@misc{doe2024dreams,\n"
    "  author = {Doe, Jane},\n"
    "  title = {Dreams of the night},\n"
    "  year = {2024},\n"
    "  month = mar,\n"
    "  url = {https://journal.example.org/a2}\n"
    "}\n\n";

TEST_F(CiteRun, WritesOneEntryPerItemAndNothingElse) {
    std::string feed = put("feed.xml", journalFeed(sleepItem + dreamItem));
    RunResult r = runFeedbib({"--cite", feed});
    EXPECT_EQ(r.out, sleepEntry + dreamEntry);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(CiteRun, KeysFollowThePatternAndTakenKeysStayTaken) {
    std::string feed = put("feed.xml", journalFeed(sleepItem + dreamItem));
    std::string known = put("known.bib", "@misc{doe-sleep-2024,\n  title = {Other}\n}\n");
    RunResult r = runFeedbib({"--cite", "--keys={family}-{words2}-{year}", "--known", known, feed});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("@misc{doe-sleepmemory-2024,\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("@misc{doe-dreamsnight-2024,\n"), std::string::npos) << r.out;
    RunResult taken = runFeedbib({"--cite", "--keys", "{family}-{word}-{year}", "--known", known, feed});
    EXPECT_NE(taken.out.find("@misc{doe-sleep-2024a,\n"), std::string::npos) << taken.out;
    // The default pattern, named or not, gives the default keys.
    RunResult named = runFeedbib({"--cite", "--keys", "{family}{year}{word}", feed});
    EXPECT_EQ(named.out, sleepEntry + dreamEntry);
}

TEST_F(CiteRun, AFailedFeedIsReportedOnStandardErrorAndTheRunGoesOn) {
    std::string good = put("good.xml", journalFeed(sleepItem));
    std::string page = put("page.xml", "<html><body><p>Not a feed</p></body></html>");
    std::string broken = put("broken.xml", "<rss><channel><item></channel></rss>");
    std::string other = put("other.xml", journalFeed(dreamItem));
    std::string missing = dir + "/missing.xml";
    RunResult r = runFeedbib({"--cite", good, missing, page, broken, "not a url", other});
    EXPECT_EQ(r.out, sleepEntry + dreamEntry);
    EXPECT_EQ(r.err, "feedbib: " + missing + ": cannot open: No such file or directory\n" +
                         "feedbib: " + page + ": not an RSS or Atom feed (the root element is html)\n" +
                         "feedbib: " + broken + ": line 1, column 31: Opening and ending tag mismatch: item line 1 and channel\n" +
                         "feedbib: not a url: not a well-formed URL\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(CiteRun, UsageErrorsReadNothingAndExitWithStatusTwo) {
    std::string good = put("good.xml", journalFeed(sleepItem));
    std::string badBib = put("bad.bib", "@article{a,\n  title = {A}\n}\n\n@article{b,\n  title = {unclosed\n");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--cite", "--foo", good}, "feedbib: unknown option --foo (see --help)\n"},
        // --known turns citation mode on, which needs a feed.
        {{"--known", "x.bib"}, "feedbib: no feed given (see --help)\n"},
        {{"--cite"}, "feedbib: no feed given (see --help)\n"},
        {{"--cite", "-j", "0", good}, "feedbib: --jobs needs a number from 1 to 1000, not '0' (see --help)\n"},
        {{"--cite", "--keys", "{year}{word}", good},
         "feedbib: --keys '{year}{word}' can give an empty key (it needs {family} or a character of its own) "
         "(see --help)\n"},
    };
    for (const auto& [arguments, message] : cases) {
        RunResult r = runFeedbib(arguments);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.status, 2);
    }
    // A .bib file that cannot be read or parsed is named, with the line.
    RunResult missing = runFeedbib({"--cite", "--known", dir + "/none.bib", good});
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("feedbib: ", 0), 0u) << missing.err;
    EXPECT_NE(missing.err.find(dir + "/none.bib"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.status, 2);
    RunResult unparsed = runFeedbib({"--cite", "--known", badBib, good});
    EXPECT_EQ(unparsed.out, "");
    EXPECT_NE(unparsed.err.find(badBib + ":"), std::string::npos) << unparsed.err;
    EXPECT_EQ(std::count(unparsed.err.begin(), unparsed.err.end(), '\n'), 1) << unparsed.err;
    EXPECT_EQ(unparsed.status, 2);
}

TEST_F(CiteRun, TheMorningRunAddsOnlyWhatIsNew) {
    std::string feed = put("feed.xml", journalFeed(sleepItem));
    RunResult first = runFeedbib({"--cite", feed});
    // Asserted and not merely expected, because this output becomes the .bib file that the later
    // runs are checked against.
    ASSERT_EQ(first.out, sleepEntry);
    std::string refs = put("refs.bib", first.out);

    // The same feed again gives nothing; a new item is added, and a key
    // already in the file is not given twice.
    RunResult again = runFeedbib({"--cite", "--known", refs, feed});
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.status, 0);
    // Three items with three outcomes: the first is known from refs.bib and dropped, the second is
    // new, and the third is new but would get the key doe2024sleep. That key is taken in the file,
    // so it becomes doe2024sleepa. Its date is in the ISO form, 2024-03-07, and still gives year
    // and month.
    std::string grown = put("grown.xml", journalFeed(sleepItem + dreamItem +
                                                     "<item><title>Sleep in winter</title>"
                                                     "<link>https://journal.example.org/a3</link><dc:creator>Jane "
                                                     "Doe</dc:creator><pubDate>2024-03-07</pubDate></item>"));
    RunResult next = runFeedbib({"--cite", "--known", refs, grown});
    EXPECT_EQ(next.out, dreamEntry +
                            "@misc{doe2024sleepa,\n"
                            "  author = {Doe, Jane},\n"
                            "  title = {Sleep in winter},\n"
                            "  year = {2024},\n"
                            "  month = mar,\n"
                            "  url = {https://journal.example.org/a3}\n"
                            "}\n\n");
    EXPECT_EQ(next.err, "");
}

TEST_F(CiteRun, DuplicatesWithinARunGiveOneEntry) {
    // The item stands twice within one feed and once more in a second feed, so duplicates are
    // caught both inside a feed and between feeds.
    std::string feed = put("feed.xml", journalFeed(sleepItem + sleepItem));
    std::string same = put("same.xml", journalFeed(sleepItem));
    RunResult r = runFeedbib({"--cite", feed, same});
    EXPECT_EQ(r.out, sleepEntry);
    EXPECT_EQ(r.status, 0);
}

TEST_F(CiteRun, StandardInputHttpAndALineBreakBeforeTheDeclaration) {
    TestServer server;
    const std::string feed = journalFeed(sleepItem);
    server.server.Get("/toc.xml", [&](const httplib::Request&, httplib::Response& res) {
        // The line break puts the XML declaration on the second line, which a strict parser
        // refuses. Citation mode has to accept it, and the default mode is checked below to refuse
        // it.
        res.set_content("\n" + journalFeed(dreamItem), "application/rss+xml");
    });
    server.server.Get("/gone.xml", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.start();
    RunOptions options;
    // The same leniency for standard input, with a carriage return, a line feed and two blanks
    // before the declaration.
    options.input = "\r\n  " + feed;
    RunResult r = runFeedbib({"--cite", "-", server.url("/gone.xml"), server.url("/toc.xml")}, options);
    EXPECT_EQ(r.out, sleepEntry + dreamEntry);
    EXPECT_EQ(r.err, "feedbib: " + server.url("/gone.xml") + ": the server answered with HTTP status 404\n");
    EXPECT_EQ(r.status, 1);

    // Without --cite the line break is the error it always was.
    RunResult plain = runFeedbib({server.url("/toc.xml")});
    EXPECT_EQ(plain.status, 1);
    EXPECT_NE(plain.out.find("XML declaration allowed only at the start of the document"), std::string::npos)
        << plain.out;
}

TEST_F(CiteRun, AMessageIsOneLineOfValidUtf8) {
    // The byte E9 is an accented e in Latin-1. The document declares no encoding and so is read as
    // UTF-8, where E9 followed by < is not a valid sequence.
    std::string latin = put("latin.xml", "<?xml version=\"1.0\"?>\n<rss><channel><item><title>caf\xE9</title></item></channel></rss>");
    RunResult r = runFeedbib({"--cite", latin});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
    // One line break in all, and it is the last character: together these two checks mean exactly
    // one line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.err.rfind("feedbib: " + latin + ": line 2, column ", 0), 0u) << r.err;
}

// A sign that LaTeX's fonts cannot print is left out of the entry, and
// standard error names it with the entry it was first left out of, once a
// run; the run succeeds. A format that holds Unicode keeps it, and says
// nothing.
TEST_F(CiteRun, ASignLeftOutIsNamedOnceARunWithItsEntry) {
    const std::string signs =
        "<item><title>Sex \xE2\x99\x80 and \xE2\x99\x82 ratios \xE2\x99\x80</title><link>https://journal.example.org/a1</link>"
        "<dc:creator>Jane Doe</dc:creator><pubDate>Tue, 05 Mar 2024 06:00:00 GMT</pubDate></item>"
        "<item><title>More \xE2\x99\x80 and \xE2\x96\xAA</title><link>https://journal.example.org/a2</link>"
        "<dc:creator>Jane Doe</dc:creator><pubDate>Wed, 06 Mar 2024 06:00:00 GMT</pubDate></item>";
    std::string feed = put("feed.xml", journalFeed(signs));
    for (const char* format : {"bibtex", "biblatex"}) {
        RunResult r = runFeedbib({"--cite", "--format", format, feed});
        EXPECT_NE(r.out.find("title = {Sex and ratios},"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("title = {More and {\\textbullet}},"), std::string::npos) << r.out;
        EXPECT_EQ(r.err,
                  "feedbib: doe2024sex: the sign \xE2\x99\x80 (U+2640) has no LaTeX form and is left out\n"
                  "feedbib: doe2024sex: the sign \xE2\x99\x82 (U+2642) has no LaTeX form and is left out\n");
        EXPECT_EQ(r.status, 0);
    }
    RunResult json = runFeedbib({"--cite", "--format", "csl-json", feed});
    EXPECT_NE(json.out.find("Sex \xE2\x99\x80 and \xE2\x99\x82 ratios \xE2\x99\x80"), std::string::npos) << json.out;
    EXPECT_EQ(json.err, "");
}

}  // namespace

namespace {

class CiteOutput : public FeedTest {};

TEST_F(CiteOutput, AFullDiskEndsTheRunWithOneMessage) {
    std::string first = put("first.xml", journalFeed(sleepItem));
    std::string second = put("second.xml", journalFeed(dreamItem));
    RunOptions options;
    // Each write to /dev/full fails with ENOSPC, so no real disk has to be filled.
    options.stdoutPath = "/dev/full";
    RunResult r = runFeedbib({"--cite", first, second}, options);
    // Two feeds could each have met the error. A single message shows that the first failed write
    // ended the run.
    EXPECT_EQ(r.err, "feedbib: cannot write to standard output: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

// "feedbib --cite FEEDS | head": once the reader has gone, the next entry
// ends the run, with no word on standard error and without waiting for the
// feeds still loading; what was written before arrived whole.
TEST_F(CiteOutput, AReaderThatGoesAwayEndsTheRunAtOnceAndQuietly) {
    int pipeEnds[2];
    // Close-on-exec keeps the read end out of the binary. If the binary held a copy of it, the
    // pipe would still have a reader after the test closed its own end, and writing would not
    // fail.
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    // Two signals order the test: readerGone lets the second feed be served, and release lets the
    // third go. They are shared futures so that the handlers can hold copies of their own.
    std::promise<void> readerGone;
    std::shared_future<void> gone = readerGone.get_future().share();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> slowAnswered{false};
    TestServer server;
    // The second feed is served only once the reader has closed its end, so
    // that its entry meets a closed pipe; the third is held back until the
    // run is over (or long past it).
    server.server.Get("/second.xml", [gone](const httplib::Request&, httplib::Response& res) {
        gone.wait();
        res.set_content(journalFeed(dreamItem), "application/rss+xml");
    });
    server.server.Get("/slow.xml", [released, &slowAnswered](const httplib::Request&, httplib::Response& res) {
        // The limit of 30 seconds lets the handler end even if the release never comes. A run that
        // wrongly waits for this feed then finishes late and fails the last check, and does not
        // hang.
        released.wait_for(std::chrono::seconds(30));
        res.set_content(journalFeed(dreamItem), "application/rss+xml");
        slowAnswered = true;
    });
    server.start();

    std::string received;
    // Reads on a thread of its own, because runFeedbib blocks this one until the binary has ended.
    std::thread reader([&] {
        char buffer[256];
        // Stops as soon as a whole first entry has arrived. A read that fails or finds the end
        // also leaves the loop, so the promise below is still kept and the second feed's handler
        // is not left waiting.
        while (received.size() < sleepEntry.size()) {
            ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        // Closed before the signal is given. The other way round, the second entry could be
        // written while the pipe still had a reader, and the write would succeed.
        close(pipeEnds[0]);
        readerGone.set_value();
    });
    RunOptions options;
    options.stdoutFd = pipeEnds[1];
    RunResult r = runFeedbib(
        {"--cite", put("first.xml", journalFeed(sleepItem)), server.url("/second.xml"), server.url("/slow.xml")}, options);
    // Noted before the release, which lets the slow handler go on and set the flag even though the
    // run had not waited for it.
    const bool answeredBeforeTheEnd = slowAnswered;
    release.set_value();
    // The reader's thread fills received, so it has to be joined before that string is compared.
    reader.join();
    EXPECT_EQ(received, sleepEntry);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(answeredBeforeTheEnd) << "the run waited for a feed it had no use for";
}

}  // namespace

namespace {

class CiteDescriptors : public FeedTest {};

// With no descriptor left past the standard three, the loader that
// downloads cannot be made: citation mode says so on standard error, as
// the default mode says so in its error record, and neither writes an
// entry.
TEST_F(CiteDescriptors, NoDescriptorForTheLoaderIsReportedInBothModes) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime makes pipes of its own to check memory, and finds none";
#endif
    TestServer server;
    server.server.Get("/toc.xml", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(journalFeed(sleepItem), "application/rss+xml");
    });
    server.start();
    RunOptions options;
    // Descriptors are numbered below the limit, so 4 leaves number 3 alone beside the standard
    // three, and a pipe needs two.
    options.openFileLimit = 4;
    RunResult cite = runFeedbib({"--cite", server.url("/toc.xml")}, options);
    EXPECT_EQ(cite.out, "");
    EXPECT_EQ(cite.err, "feedbib: cannot make a pipe: Too many open files\n");
    EXPECT_EQ(cite.status, 1);
    RunResult plain = runFeedbib({server.url("/toc.xml")}, options);
    EXPECT_NE(plain.out.find("cannot make a pipe: Too many open files"), std::string::npos) << plain.out;
    // Checks that the error record does not come together with an entry from a feed that was
    // loaded after all.
    EXPECT_EQ(plain.out.find("Sleep and memory"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(plain.status, 1);
}

}  // namespace
