// The progress line of a run of many feeds: drawn on standard error when
// it is a terminal (a pseudo-terminal here), rewritten in place, cleared
// at the end, and never mixed with what else goes there; absent with -q,
// for one feed, and when standard error is a pipe.
#include "feed_test_support.hpp"
#include "http_server.hpp"
#include "registry_server.hpp"

#include <chrono>
#include <regex>
#include <thread>

namespace {

std::string itemFeed(const std::string& title) {
    return rss("<item><title>" + title + "</title><link>https://journal.example.org/" + title + "</link></item>");
}

const std::string erase = "\x1b[K";

// What the terminal shows once every progress line is taken out: each is
// drawn as "\r", its text and an erase to the end of the line.
std::string withoutProgress(const std::string& terminal) {
    static const std::regex line("\r[^\r\n]*\x1b\\[K");
    return std::regex_replace(terminal, line, "");
}

class Progress : public FeedTest {
protected:
    void SetUp() override {
        server.server.Get("/slow.xml", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            res.set_content(itemFeed("slow"), "application/rss+xml");
        });
        server.server.Get("/missing.xml", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("", "text/plain");
        });
        server.start("127.0.0.2");
    }
    TestServer server;
};

TEST_F(Progress, ARunOfManyFeedsShowsItsProgressOnATerminalAndClearsIt) {
    const std::string a = put("a.xml", itemFeed("a"));
    const std::string b = put("b.xml", itemFeed("b"));
    struct Case {
        std::string name;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"default mode", {a, server.url("/slow.xml"), b}},
        {"citation mode with a failure", {"--cite", server.url("/slow.xml"), server.url("/missing.xml"), a, b}},
    };
    for (const Case& c : cases) {
        RunResult piped = runFeedbib(c.words);
        RunOptions terminal;
        terminal.terminalColumns = 80;
        RunResult shown = runFeedbib(c.words, terminal);
        EXPECT_EQ(shown.out, piped.out) << c.name;
        EXPECT_EQ(shown.status, piped.status) << c.name;
        EXPECT_NE(shown.err.find("\rfeedbib: "), std::string::npos) << c.name << ": " << shown.err;
        EXPECT_TRUE(std::regex_search(shown.err, std::regex("of [0-9] feeds done, [0-9] failed, [0-9.]+ (B|kB)")))
            << c.name << ": " << shown.err;
        // The last line drawn is cleared, and nothing but the lines that
        // would go to a pipe is left once the progress is taken out.
        const std::size_t lastDrawn = shown.err.rfind("\rfeedbib: ");
        ASSERT_NE(lastDrawn, std::string::npos) << c.name;
        EXPECT_NE(shown.err.find("\r" + erase, lastDrawn), std::string::npos) << c.name << ": " << shown.err;
        EXPECT_EQ(withoutProgress(shown.err), piped.err) << c.name;
        // No line is longer than the terminal.
        for (std::size_t at = 0; (at = shown.err.find("\rfeedbib: ", at)) != std::string::npos; ++at)
            EXPECT_LT(shown.err.find(erase, at) - at - 1, 80u) << c.name;
    }
    EXPECT_EQ(runFeedbib({"--cite", server.url("/missing.xml"), a}).err,
              "feedbib: " + server.url("/missing.xml") + ": the server answered with HTTP status 404\n");
}

TEST_F(Progress, TheRegistryLookupsShowOnTheLine) {
    RegistryServer registry;
    registry.fallback([](RegistryServer::Registry, const std::string& doi) -> std::optional<RegistryServer::Answer> {
        return RegistryServer::Answer{200, R"({"message-type":"work","message":{"DOI":")" + doi + R"("}})", {}, 0};
    });
    registry.delayEveryAnswer(400);
    const std::string a = put("a.xml", rss("<item><title>A</title><link>https://doi.org/10.5555/a</link></item>"));
    const std::string b = put("b.xml", rss("<item><title>B</title><link>https://doi.org/10.6666/b</link></item>"));
    std::vector<std::string> words = {"--cite", "--enrich", "--no-cache", a, b};
    for (const std::string& word : registry.apiOptions()) words.push_back(word);
    RunOptions terminal;
    terminal.terminalColumns = 120;
    RunResult shown = runFeedbib(words, terminal);
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(std::regex_search(shown.err, std::regex("feeds done, 0 failed, [0-9.]+ (B|kB), [0-2] of 2 lookups")))
        << shown.err;
    EXPECT_EQ(withoutProgress(shown.err), "");
}

TEST_F(Progress, NothingIsShownWithQuietForOneFeedOrInAPipe) {
    const std::string a = put("a.xml", itemFeed("a"));
    RunOptions terminal;
    terminal.terminalColumns = 80;
    const std::vector<std::vector<std::string>> runs = {
        {"-q", a, server.url("/slow.xml")},
        {"--quiet", "--cite", a, server.url("/slow.xml")},
        {server.url("/slow.xml")},
        {"--cite", server.url("/slow.xml")},
    };
    for (const std::vector<std::string>& words : runs) {
        RunResult shown = runFeedbib(words, terminal);
        EXPECT_EQ(shown.err, "") << words.front();
        EXPECT_EQ(shown.status, 0) << words.front();
        EXPECT_EQ(shown.out, runFeedbib(words).out) << words.front();
    }
    RunResult piped = runFeedbib({a, server.url("/slow.xml"), a});
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.status, 0);
}

TEST_F(Progress, ADumbTerminalGetsNoEscapeCode) {
    const std::string a = put("a.xml", itemFeed("a"));
    const std::vector<std::string> words = {"--cite", server.url("/slow.xml"), server.url("/missing.xml"), a};
    const RunResult piped = runFeedbib(words);
    RunOptions terminal;
    terminal.terminalColumns = 80;
    terminal.environment = {"TERM=dumb"};
    RunResult shown = runFeedbib(words, terminal);
    EXPECT_EQ(shown.out, piped.out);
    EXPECT_EQ(shown.status, piped.status);
    EXPECT_EQ(shown.err.find('\x1b'), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\rfeedbib: "), std::string::npos) << shown.err;
    // Each line is drawn after a carriage return and blanked with spaces
    // before anything else is written; once those are taken out, what
    // is left is what a pipe gets.
    static const std::regex plainLine("\r[^\r\n]*(\r *\r)?");
    EXPECT_EQ(std::regex_replace(shown.err, plainLine, ""), piped.err) << shown.err;
    EXPECT_NE(shown.err.find("\r" + std::string(40, ' ')), std::string::npos) << shown.err;
}

TEST_F(Progress, ANarrowTerminalGetsAShortLine) {
    const std::string a = put("a.xml", itemFeed("a"));
    RunOptions terminal;
    terminal.terminalColumns = 20;
    RunResult shown = runFeedbib({a, server.url("/slow.xml"), a}, terminal);
    EXPECT_NE(shown.err.find("\rfeedbib: 1 of 3 fee" + erase), std::string::npos) << shown.err;
    EXPECT_EQ(withoutProgress(shown.err), "");
}

}  // namespace
