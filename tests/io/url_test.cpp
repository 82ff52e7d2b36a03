/*
 * Feeds single arguments to parseUrl and compares the parsed Url with a table, or checks that the
 * argument is refused. Accepted cases look at the text, kind, location and local path together,
 * since a URL can be well formed and still name no local file. Expected values for relative
 * references are completed from the process's working directory when the test runs.
 */
#include "io/url.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace feedbib::io {
namespace {

struct UrlCase {
    std::string argument;
    Url::Kind kind;
    std::string location;   // "" for standard input; a leading "./" stands for the
                            // current directory
    std::string localPath;  // the same
};

std::string withCurrentDirectory(const std::string& text, bool asUrl) {
    if (text.rfind("./", 0) != 0) return text;
    std::string directory = std::filesystem::current_path().string();
    return (asUrl ? "file://" + directory : directory) + text.substr(1);
}

TEST(ParseUrl, NamesTheLocationAndTheFileOfEachForm) {
    const UrlCase cases[] = {
        {"-", Url::Kind::StandardInput, "", ""},
        {"https://example.org/rss?term=a%20b", Url::Kind::Absolute, "https://example.org/rss?term=a%20b", ""},
        {"HTTP://Example.org/feed", Url::Kind::Absolute, "HTTP://Example.org/feed", ""},
        {"file:///srv/feeds/toc%20a.xml", Url::Kind::Absolute, "file:///srv/feeds/toc%20a.xml", "/srv/feeds/toc a.xml"},
        {"file://localhost/srv/a.xml", Url::Kind::Absolute, "file://localhost/srv/a.xml", "/srv/a.xml"},
        {"file://elsewhere/srv/a.xml", Url::Kind::Absolute, "file://elsewhere/srv/a.xml", ""},
        {"feeds/toc.xml", Url::Kind::LocalReference, "./feeds/toc.xml", "./feeds/toc.xml"},
        {"feeds/a%20b.xml", Url::Kind::LocalReference, "./feeds/a%20b.xml", "./feeds/a b.xml"},
        {"/srv/toc.xml", Url::Kind::LocalReference, "file:///srv/toc.xml", "/srv/toc.xml"},
        // A segment that decodes to a slash or a NUL names no file here.
        {"file:///a%2Fb", Url::Kind::Absolute, "file:///a%2Fb", ""},
        {"file:///a%00b", Url::Kind::Absolute, "file:///a%00b", ""},
    };
    for (const UrlCase& c : cases) {
        Result<Url> url = parseUrl(c.argument);
        // Stops the whole test on a refused argument, because the checks below dereference the
        // result.
        ASSERT_TRUE(url.ok()) << c.argument << ": " << url.message();
        EXPECT_EQ(url->text(), c.argument);
        EXPECT_EQ(url->kind(), c.kind) << c.argument;
        EXPECT_EQ(url->location(), withCurrentDirectory(c.location, true)) << c.argument;
        EXPECT_EQ(url->localPath(), withCurrentDirectory(c.localPath, false)) << c.argument;
    }
}

TEST(ParseUrl, RefusesWhatIsNotAWellFormedReference) {
    // The explicit length keeps the NUL inside the last argument; built from the bare literal, the
    // string would end after "a".
    for (const std::string& argument : std::initializer_list<std::string>{
             "feeds/a b.xml", "http://exa mple.org/", "ht tp://x", "a%zz", std::string("a\0b", 3)}) {
        Result<Url> url = parseUrl(argument);
        ASSERT_FALSE(url.ok()) << argument;
        EXPECT_EQ(url.message(), "not a well-formed URL");
    }
}

}  // namespace
}  // namespace feedbib::io
