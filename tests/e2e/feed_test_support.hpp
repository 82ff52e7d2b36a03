// Small helpers for end-to-end tests: feeds written to a fresh directory
// and the exact texts of records. Each test file derives its own fixture
// from FeedTest, so that its tests are named after the file.
#pragma once

#include "run_binary.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::string rss(const std::string& channelContent) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n" + channelContent +
           "\n</channel>\n</rss>\n";
}

// A journal feed for citation mode: one item by Jane Doe whose title and
// link are `name`'s.
inline std::string oneItemJournalFeed(const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<channel>\n"
           "<title>Latest articles</title>\n<item><title>On " +
           name + "</title><link>https://journal.example.org/" + name +
           "</link><dc:creator>Jane Doe</dc:creator><pubDate>Tue, 05 Mar 2024 06:00:00 GMT</pubDate></item>"
           "\n</channel>\n</rss>\n";
}

inline std::string errorRecord(const std::string& message) {
    return "@article{error,\ntitle = {*** ERROR *** " + message + "}}";
}

// The two records of a feed that cannot be loaded or parsed: where, then
// why.
inline std::string loadFailure(const std::string& shown, const std::string& description) {
    return errorRecord("Invalid XML document at " + shown) + errorRecord("NSXMLDocument returned error " + description);
}

class FeedTest : public testing::Test {
protected:
    ~FeedTest() override {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    // Writes a file into the test's directory and gives its path.
    std::string put(const std::string& name, const std::string& content) {
        std::string path = dir + "/" + name;
        writeFile(path, content);
        return path;
    }
    // Runs the binary on `document`, written to `fileName`. With an empty
    // `description` the output must be exactly `records` with status 0;
    // otherwise the two load-failure records with that description, with
    // status 1. Nothing goes to standard error either way.
    void expectOutcome(const std::string& what, const std::string& fileName, const std::string& document,
                       const std::string& description, const std::string& records) {
        const std::string path = put(fileName, document);
        RunResult r = runFeedbib({path});
        if (description.empty()) {
            EXPECT_EQ(r.out, records) << what;
            EXPECT_EQ(r.status, 0) << what;
        } else {
            EXPECT_EQ(r.out, loadFailure(path, description)) << what;
            EXPECT_EQ(r.status, 1) << what;
        }
        EXPECT_EQ(r.err, "") << what;
    }

    std::string dir = makeTempDir();
};
