#include "profiles/channel_title.hpp"

#include "record/text_scan.hpp"

#include "text/ascii.hpp"

#include <array>

namespace feedbib::profiles {

namespace {

using record::startsWithIgnoringCase;

// Platforms that put their own name before a journal's.
constexpr std::array platformPrefixes = {
    std::string_view("Wiley: "),
    std::string_view("RSC - "),
    std::string_view("SAGE Publications Inc: "),
    std::string_view("SAGE Publications Ltd: "),
    std::string_view("Taylor & Francis: "),
    std::string_view("Taylor and Francis: "),
    std::string_view("ScienceDirect Publication: "),
    std::string_view("Latest Results for "),
};

// What a journal's feed lists, written after its name. Longer phrases
// before the shorter ones they end with.
constexpr std::array listingSuffixes = {
    std::string_view("Latest Articles (ACS Publications)"),
    std::string_view("Table of Contents"),
    std::string_view("New and Recent Articles"),
    std::string_view("Latest Articles"),
    std::string_view("Recent Articles"),
    std::string_view("New Articles"),
    std::string_view("Accepted Articles"),
    std::string_view("Advance Articles"),
    std::string_view("Articles in Press"),
    std::string_view("Latest Results"),
    std::string_view("Latest Papers"),
    std::string_view("Current Issue"),
    std::string_view("Latest Issue"),
    std::string_view("Advance Access"),
    std::string_view("Early View"),
    std::string_view("EarlyView"),
    std::string_view("Just Accepted"),
    std::string_view("Ahead of Print"),
    std::string_view("Online First"),
    std::string_view("new TOC"),
};

// What may stand between the name and the listing.
constexpr std::array separators = {
    std::string_view(": "), std::string_view(" - "), std::string_view(" \u2013 "), std::string_view(" | "),
    std::string_view(" "),
};

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && startsWithIgnoringCase(text.substr(text.size() - end.size()), end);
}

// Takes the listing phrase (and the separator before it) off the end of
// the title; the whole title when it is only the phrase.
bool removeListing(std::string_view& title) {
    for (std::string_view phrase : listingSuffixes) {
        if (!endsWithIgnoringCase(title, phrase)) continue;
        std::string_view before = title.substr(0, title.size() - phrase.size());
        if (before.empty()) {
            title = before;
            return true;
        }
        for (std::string_view separator : separators) {
            if (!before.ends_with(separator)) continue;
            title = before.substr(0, before.size() - separator.size());
            return true;
        }
    }
    return false;
}

// Words that name a listing, a search or an aggregator rather than a journal.
constexpr std::array listingWords = {
    std::string_view("search"),  std::string_view("results"), std::string_view("query"),
    std::string_view("updates"), std::string_view("latest"),  std::string_view("feed"),
    std::string_view("feeds"),   std::string_view("alerts"),  std::string_view("arxiv"),
    std::string_view("pubmed"),  std::string_view("rss"),     std::string_view("news"),
};

bool holdsListingWord(std::string_view title) {
    std::size_t at = 0;
    while (at < title.size()) {
        std::size_t start = at;
        while (at < title.size() && record::isAsciiLetter(title[at])) ++at;
        std::string_view word = title.substr(start, at - start);
        for (std::string_view listing : listingWords)
            if (text::equalsIgnoringAsciiCase(word, listing)) return true;
        if (at == start) ++at;
    }
    return false;
}

bool removePlatform(std::string_view& title) {
    for (std::string_view prefix : platformPrefixes)
        if (record::consumePrefix(title, prefix)) return true;
    return false;
}

}  // namespace

std::string journalFromChannelTitle(std::string_view title) {
    title = record::trimmedText(title);
    bool listed = removeListing(title);
    bool platform = removePlatform(title);
    if (!listed && !platform) return {};
    return std::string(record::trimmedText(title));
}

std::string plainJournalTitle(std::string_view title) {
    title = record::trimmedText(title);
    if (title.empty() || !journalFromChannelTitle(title).empty() || holdsListingWord(title)) return {};
    // A name of a few letters is a test's or a tag's, not a journal's.
    if (title.size() < 4 || title.find_first_of(":|0123456789") != std::string_view::npos) return {};
    std::string_view rest = title;
    if (removeListing(rest)) return {};
    return std::string(title);
}

}  // namespace feedbib::profiles
