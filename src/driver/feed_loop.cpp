#include "driver/feed_loop.hpp"

#include "convert/entries.hpp"
#include "driver/error_record.hpp"
#include "driver/usage.hpp"
#include "io/url.hpp"
#include "text/text.hpp"

#include <string_view>

namespace feedbib {

namespace {

constexpr std::string_view itemPath = "/rss[1]/channel[1]/item";

bool isHelp(std::string_view word) { return word == "--help" || word == "-h"; }
bool isVersion(std::string_view word) { return word == "--version" || word == "-V"; }

// The first --help or --version before "--", if any.
const std::string* findInfoRequest(std::span<const std::string> arguments) {
    for (const std::string& word : arguments) {
        if (word == "--") break;
        if (isHelp(word) || isVersion(word)) return &word;
    }
    return nullptr;
}

// Converts one feed; false when a failure was reported and the run ends.
bool convertFeed(const std::string& argument, bool isPubMed, platform::Output& out) {
    std::optional<platform::Url> url = platform::parseUrl(argument);
    if (!url) {
        writeError("Invalid URL " + argument, out);
        return false;
    }
    std::string error;
    std::unique_ptr<platform::XmlDocument> document = platform::XmlDocument::load(*url, error);
    return convertDocument(document.get(), error, url->text(), isPubMed, out);
}

}  // namespace

bool convertDocument(platform::XmlDocument* document, const std::string& loadError, const std::string& shownName,
                     bool isPubMed, platform::Output& out) {
    if (document == nullptr) {
        writeError("Invalid XML document at " + shownName, out);
        writeError("NSXMLDocument returned error " + loadError, out);
        return false;
    }
    std::string error;
    std::optional<platform::XmlNode> firstItem = document->selectFirst(itemPath, error);
    if (!firstItem) {
        writeError("XPath " + std::string(itemPath) + " returned error " + error, out);
        return false;
    }
    if (*firstItem) writeEntries(*firstItem, isPubMed, out);
    return true;
}

int runFeeds(std::span<const std::string> arguments, platform::Output& out) {
    if (const std::string* request = findInfoRequest(arguments)) {
        out.write(isHelp(*request) ? usageText() : versionText());
        return 0;
    }
    bool isPubMed = false;
    bool switchesEnded = false;
    try {
        for (const std::string& argument : arguments) {
            if (!switchesEnded && argument == "--") {
                switchesEnded = true;
                continue;
            }
            if (!switchesEnded && platform::namesEqual(argument, "--pubmed")) {
                isPubMed = true;
                continue;
            }
            if (!convertFeed(argument, isPubMed, out)) return 1;
        }
    } catch (const std::exception& exception) {
        writeError("Caught exception \"" + std::string(exception.what()) + "\" while reading feed", out);
        return 1;
    } catch (...) {
        writeError("Caught exception \"unknown exception\" while reading feed", out);
        return 1;
    }
    return 0;
}

}  // namespace feedbib
