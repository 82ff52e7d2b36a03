// What the program says on standard error and how it ends: every message
// one line of one form, "feedbib: PATH: what went wrong" for a feed or a
// file named as it was given, whatever the words from outside hold; and
// the conventions of the command line users expect (-o -, --feeds -,
// -oFILE, bundled short options, the options that imply --cite, an output
// path checked before any feed); and a run stopped by a signal.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <atomic>
#include <csignal>

namespace {

// Runs the program as a child process and compares its standard error, exit status and output with
// exact expected text. Each test writes its small feeds and lists into the folder of its fixture,
// calls runFeedbib with a word list, and checks the RunResult it gets back. Most expected
// citations come from a plain --cite run of the same feed, so a test shows that two spellings
// agree, not what an entry looks like. Two tests also serve feeds from a TestServer thread, whose
// handlers share atomics with the test body: one counts the requests, the other sends the run a
// signal in the middle of a feed.
class Messages : public FeedTest {
protected:
    // Running inside the test's folder lets a test pass bare names such as f.xml, so the expected
    // messages can quote them as given. The options are returned by value, so a caller may add
    // input or environment without touching another run.
    RunOptions inDir() const {
        RunOptions options;
        options.workingDirectory = dir;
        return options;
    }
};

const std::string item =
    "<item><title>Sleep and memory</title><link>https://journal.example.org/a1</link></item>";

TEST_F(Messages, EveryFailureIsOneLineOfOneForm) {
    // The text is 36 characters long (5 + 9 + 6 + 7 for the opening tags, 1 for A, 8 for the
    // closing title), so the parser stops at column 37.
    put("f.xml", rss(item));
    // A feed cut off inside its elements, and one with a second root.
    put("cut.xml", "<rss><channel><item><title>A</title>");
    // The first root takes columns 1 to 6, so the extra content is reported at column 7.
    put("two.xml", "<rss/><rss/>");
    // Another encoding is checked by the reader itself.
    put("latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<rss><channel><item><title>Caf\xE9</title>");
    put("escape.txt", "f.xml\n\x1b[31mred\n");
    put("broken.txt", "f.xml\nhttps://example.org/a b\n");
    const struct {
        std::string name;
        std::vector<std::string> words;
        std::vector<std::string> environment;
        // The whole of standard error, compared exactly: a message split in two, or a second one
        // after it, fails the case.
        std::string err;
        // In this table 2 goes with a bad option, list, --known file or output path, and 1 with a
        // feed that could not be loaded.
        int status;
    } cases[] = {
        {"an option holding a line break forges no line",
         {"--cite", "--x\nfeedbib: forged line", "f.xml"},
         {},
         "feedbib: unknown option --x feedbib: forged line (see --help)\n",
         2},
        {"a file name holding a line break",
         {"--known", "r\n.bib", "f.xml"},
         {},
         "feedbib: r .bib: cannot open: No such file or directory\n",
         2},
        {"a listed line holding a terminal escape is shown escaped",
         {"--feeds", "escape.txt"},
         {},
         "feedbib: escape.txt:2: '\\x1B[31mred' is not a well-formed URL\n",
         2},
        {"a listed line that is no feed names the file and the line, without (see --help)",
         {"--cite", "--feeds", "broken.txt"},
         {},
         "feedbib: broken.txt:2: 'https://example.org/a b' is not a well-formed URL\n",
         2},
        {"a list that is not there",
         {"--feeds", "none.txt"},
         {},
         "feedbib: none.txt: cannot open: No such file or directory\n",
         2},
        {"a local feed is named once, as it was given",
         {"--cite", "none.xml", "f.xml"},
         {},
         "feedbib: none.xml: cannot open: No such file or directory\n",
         1},
        {"a --known file that is not there",
         {"--cite", "--known", "none.bib", "f.xml"},
         {},
         "feedbib: none.bib: cannot open: No such file or directory\n",
         2},
        {"an -o file in a folder that is not there",
         {"--cite", "-o", "none/refs.bib", "f.xml"},
         {},
         "feedbib: none/refs.bib: cannot write: No such file or directory\n",
         2},
        {"an --update file in a folder that is not there",
         {"--update", "none/refs.bib", "f.xml"},
         {},
         "feedbib: none/refs.bib: cannot write: No such file or directory\n",
         2},
        {"a cut-off feed ended early",
         {"--cite", "cut.xml"},
         {},
         "feedbib: cut.xml: line 1, column 37: the document ended early (premature end of data), before its elements "
         "were closed\n",
         1},
        {"a cut-off feed in another encoding ended early",
         {"--cite", "latin.xml"},
         {},
         "feedbib: latin.xml: line 2, column 40: the document ended early (premature end of data), before its "
         "elements were closed\n",
         1},
        {"a document with more after its root keeps the parser's words",
         {"--cite", "two.xml"},
         {},
         "feedbib: two.xml: line 1, column 7: Extra content at the end of the document\n",
         1},
        {"the address from the environment is shown escaped",
         {"--enrich", "--no-cache", "f.xml"},
         {"FEEDBIB_MAILTO=jane\x1b]0;x\a@example.org"},
         "feedbib: FEEDBIB_MAILTO needs an e-mail address, not 'jane\\x1B]0;x\\x07@example.org' (see --help)\n",
         2},
    };
    for (const auto& c : cases) {
        RunOptions options = inDir();
        options.environment = c.environment;
        RunResult r = runFeedbib(c.words, options);
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        // Nothing but the failed feed's entries are missing.
        if (c.status == 2) {
            // Runs with status 1 are left out because they may still print: the none.xml case also
            // names f.xml, which loads.
            EXPECT_EQ(r.out, "") << c.name;
        }
    }
    // The default mode's records of the cut-off feed stay as they were.
    RunResult record = runFeedbib({"cut.xml"}, inDir());
    // The default mode reports the failure as a record on standard output and leaves standard
    // error empty. It keeps the parser's own words for the same column 37, where --cite says that
    // the document ended early.
    EXPECT_EQ(record.out, loadFailure("cut.xml", "line 1, column 37: Extra content at the end of the document"));
    EXPECT_EQ(record.err, "");
}

TEST_F(Messages, StandardInputAndOutputAreADash) {
    const std::string feed = put("f.xml", rss(item));
    const RunResult cited = runFeedbib({"--cite", feed});
    ASSERT_EQ(cited.status, 0) << cited.err;
    // Without this, the comparisons with cited.out below would also hold if every run printed
    // nothing.
    ASSERT_NE(cited.out, "");
    // -o - is standard output; no file "-" is made.
    RunResult dash = runFeedbib({"-o", "-", feed}, inDir());
    EXPECT_EQ(dash.out, cited.out);
    EXPECT_EQ(dash.status, 0);
    // Proves something only because the run above worked in dir, where a file named "-" would have
    // been made.
    EXPECT_FALSE(std::filesystem::exists(dir + "/-"));
    // --feeds - reads the list from standard input, in its place.
    RunOptions listed = inDir();
    // The comment line must be skipped, and f.xml is found through the working directory. The
    // output still has to equal that of the run given the full path.
    listed.input = "# a list\nf.xml\n";
    RunResult fromInput = runFeedbib({"--cite", "--feeds", "-"}, listed);
    EXPECT_EQ(fromInput.out, cited.out);
    EXPECT_EQ(fromInput.status, 0);
    RunResult defaultMode = runFeedbib({"--feeds", "-"}, listed);
    EXPECT_EQ(defaultMode.out, runFeedbib({feed}).out);
    listed.input = "f.xml\n-\n";
    RunResult noDash = runFeedbib({"--feeds", "-"}, listed);
    EXPECT_EQ(noDash.err, "feedbib: standard input:2: '-' is not a feed\n");
    EXPECT_EQ(noDash.status, 2);
    // The list still holds the bad second line, yet the message is about the two readers of
    // standard input: that conflict is reported ahead of what the list contains.
    RunResult twice = runFeedbib({"--cite", "--feeds", "-", "-"}, listed);
    EXPECT_EQ(twice.err,
              "feedbib: --feeds - reads the list from standard input, which nothing else may read (see --help)\n");
    EXPECT_EQ(twice.status, 2);
}

TEST_F(Messages, TheOutputFileTakesEveryUsualSpelling) {
    const std::string feed = put("f.xml", rss(item));
    const std::string expected = runFeedbib({"--cite", feed}).out;
    // Only the first spelling has --cite; the others rely on -o implying it. In -qoout.bib the
    // letters after o are the file name, while -qo takes the next word.
    const std::vector<std::vector<std::string>> spellings = {
        {"--cite", "-o", "out.bib"}, {"-oout.bib"}, {"--output=out.bib"}, {"--output", "out.bib"},
        {"-qoout.bib"},              {"-qo", "out.bib"}, {"-j2", "-qo", "out.bib"},
    };
    // Each spelling is copied, since the feed is appended to it below.
    for (std::vector<std::string> words : spellings) {
        const std::string shown = words.front();
        // A file left by the spelling before would let a run that writes nothing pass. Removing a
        // file that is not there is no error, so the first round works too.
        std::filesystem::remove(dir + "/out.bib");
        words.push_back(feed);
        RunResult r = runFeedbib(words, inDir());
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, "") << shown;
        EXPECT_EQ(r.status, 0) << shown;
        EXPECT_EQ(readFile(dir + "/out.bib"), expected) << shown;
    }
}

TEST_F(Messages, TheOptionsOfCitationModeImplyIt) {
    const std::string feed = put("f.xml", rss(item));
    // The one known entry has nothing in common with the feed's item, so it drops nothing and the
    // output stays that of plain --cite.
    const std::string known = put("known.bib", "@article{other,\n  title = {Other}\n}\n");
    const std::string expected = runFeedbib({"--cite", feed}).out;
    const std::vector<std::vector<std::string>> runs = {
        {"--format", "bibtex", feed},
        {"--format=bibtex", feed},
        {"--known", known, feed},
        {"-o", "-", feed},
    };
    for (const std::vector<std::string>& words : runs) {
        RunResult r = runFeedbib(words);
        EXPECT_EQ(r.out, expected) << words.front();
        EXPECT_EQ(r.err, "") << words.front();
        EXPECT_EQ(r.status, 0) << words.front();
    }
    RunResult formatted = runFeedbib({"--format", "ris", feed});
    EXPECT_EQ(formatted.out, runFeedbib({"--cite", "--format", "ris", feed}).out);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(formatted.out.rfind("TY  - ", 0), 0u) << formatted.out;
    const std::string refs = dir + "/refs.bib";
    RunResult updated = runFeedbib({"--update", refs, feed});
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(readFile(refs), expected);
    // Without any of them, a word that looks like an option is still a
    // feed of the default mode.
    RunResult plain = runFeedbib({"-x"}, inDir());
    // Status 1 and a failure record, not a usage error with status 2, show that -x was taken as a
    // feed.
    EXPECT_EQ(plain.out, loadFailure("-x", "cannot open " + dir + "/-x: No such file or directory"));
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(plain.status, 1);
}

TEST_F(Messages, AnOutputFileThatCannotBeWrittenStopsTheRunBeforeAnyFeed) {
    // Atomic because the handler runs on a server thread. Declared before the server, it is
    // destroyed after the server's destructor has joined that thread.
    std::atomic<int> asked{0};
    TestServer server;
    server.server.Get("/feed.xml", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.set_content(rss(item), "application/rss+xml");
    });
    server.start();
    for (const char* option : {"-o", "--update"}) {
        RunResult r = runFeedbib({option, dir + "/none/refs.bib", server.url("/feed.xml")});
        EXPECT_EQ(r.err, "feedbib: " + dir + "/none/refs.bib: cannot write: No such file or directory\n") << option;
        EXPECT_EQ(r.status, 2) << option;
    }
    // The feed's address was valid and served, so a count of zero shows that both runs ended
    // before asking for it.
    EXPECT_EQ(asked.load(), 0);
}

TEST_F(Messages, ARunStoppedByASignalSaysSoAndEndsByIt) {
    const std::string first = put("first.xml", rss(item));
    // Written by the test when a run starts and read by the handler. It must hold the new run's id
    // before /stop.xml is asked for, since kill with 0 signals the caller's own process group.
    std::atomic<int> pid{0};
    std::atomic<int> signal{0};
    TestServer server;
    // The second feed's request stops the run.
    server.server.Get("/stop.xml", [&](const httplib::Request&, httplib::Response& res) {
        ::kill(pid.load(), signal.load());
        // The signal may take effect only after this answer has gone out; a 404 gives the run no
        // second feed.
        res.status = 404;
    });
    server.start();
    const struct {
        int signal;
        std::string said;
    } cases[] = {
        {SIGTERM, "stopped by SIGTERM (Terminated)"}, {SIGINT, "stopped by SIGINT (Interrupt)"},
        {SIGHUP, "stopped by SIGHUP (Hangup)"},       {SIGUSR1, "stopped by SIGUSR1 (User defined signal 1)"},
        {SIGALRM, "stopped by SIGALRM (Alarm clock)"},
    };
    const std::string firstEntries = runFeedbib({first}).out;
    for (const auto& c : cases) {
        signal.store(c.signal);
        RunOptions options;
        options.started = [&pid](int started) { pid.store(started); };
        // Both modes must stop the same way, so each signal is tried in the default mode and with
        // --cite.
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"-j1", first, server.url("/stop.xml")},
              std::vector<std::string>{"--cite", "-j1", first, server.url("/stop.xml")}}) {
            RunResult r = runFeedbib(words, options);
            // A negative status means the process was ended by that signal, rather than exiting
            // with a code of its own after the message.
            EXPECT_EQ(r.status, -c.signal) << c.said;
            EXPECT_EQ(r.err, "feedbib: " + c.said + "\n") << words.front();
        }
    }
    // On a terminal the line clears the progress line first, without an
    // escape code where the terminal is dumb.
    signal.store(SIGTERM);
    RunOptions terminal;
    terminal.started = [&pid](int started) { pid.store(started); };
    terminal.terminalColumns = 40;
    terminal.environment = {"TERM=xterm"};
    RunResult shown = runFeedbib({"-j1", first, server.url("/stop.xml")}, terminal);
    EXPECT_EQ(shown.status, -SIGTERM);
    const std::string said = "feedbib: stopped by SIGTERM (Terminated)\n";
    ASSERT_GE(shown.err.size(), said.size()) << shown.err;
    // The 4 counts the carriage return and the three characters of the erase sequence, which must
    // come directly before the message.
    EXPECT_EQ(shown.err.substr(shown.err.size() - said.size() - 4), "\r\x1b[K" + said) << shown.err;
    terminal.environment = {"TERM=dumb"};
    RunResult plain = runFeedbib({"-j1", first, server.url("/stop.xml")}, terminal);
    EXPECT_EQ(plain.status, -SIGTERM);
    EXPECT_EQ(plain.err.find('\x1b'), std::string::npos) << plain.err;
    // Keeps the subtraction below from wrapping round when the output is too short.
    ASSERT_GE(plain.err.size(), said.size() + 41) << plain.err;
    // Without escape codes the line is cleared by overwriting it: a return, 39 blanks (one fewer
    // than the 40 columns set above) and another return, 41 characters in all.
    EXPECT_EQ(plain.err.substr(plain.err.size() - said.size() - 41), "\r" + std::string(39, ' ') + "\r" + said)
        << plain.err;
}

}  // namespace
