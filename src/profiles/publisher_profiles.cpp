#include "profiles/publisher_profiles.hpp"

#include "publisher_profile.hpp"
#include "record/text_scan.hpp"

#include <vector>

namespace feedbib::profiles {

namespace {

// Every profile, tried in this order; the first whose shape a description
// has gives its fields.
const PublisherProfile* const publisherProfiles[] = {&scienceDirectProfile, &acsProfile, &rscProfile,
                                                      &beilsteinProfile};

// The lines the text shows, trimmed, empty ones dropped.
std::vector<std::string_view> shownLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = record::trimmedText(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The word a label starts with: "Source" of "Source:".
std::string_view leadingWord(std::string_view label) {
    std::size_t end = 0;
    while (end < label.size() && record::isAsciiLetter(label[end])) ++end;
    return label.substr(0, end);
}

// True when the markup holds the first word of the label of each of the
// profile's required lines, and a <cite> element when a line is one's
// text. Only the word is looked for, as markup may put a tag or a
// character reference between the word and the rest of its label
// ("<b>Source</b>:").
bool markupMayHold(const PublisherProfile& profile, std::string_view markup) {
    for (const ProfileLine& kind : profile.lines) {
        std::string_view word = kind.mark.empty() ? leadingWord(kind.label) : kind.mark;
        if (kind.required && !word.empty() && record::findIgnoringCase(markup, word) == std::string_view::npos)
            return false;
        if (kind.cited && record::findIgnoringCase(markup, "<cite") == std::string_view::npos) return false;
    }
    return true;
}

struct ProfileMatch {
    ProfileFields fields;
    bool everyLineRead = false;
    std::vector<std::string_view> linesRead;
};

// The profile's reading of the lines of the shown text, when they have its
// shape.
std::optional<ProfileMatch> matchProfile(const PublisherProfile& profile, const std::vector<std::string_view>& lines,
                                         const html::ShownText& shown) {
    ProfileMatch match;
    std::vector<bool> found(profile.lines.size(), false);
    std::size_t linesFound = 0;
    match.everyLineRead = true;
    std::size_t nextAfterRead = 0;  // the line after the last one read
    for (std::size_t index = 0; index < lines.size(); ++index) {
        bool read = false;
        for (std::size_t k = 0; k < profile.lines.size() && !read; ++k) {
            const ProfileLine& kind = profile.lines[k];
            if (found[k] || (kind.placement == LinePlacement::firstLine && index != 0) ||
                (kind.placement == LinePlacement::afterLinesRead && (index != nextAfterRead || index < 2)))
                continue;
            std::string_view value = lines[index];
            if (kind.cited) {
                auto begin = static_cast<std::size_t>(value.data() - shown.text().data());
                if (!shown.cited(begin, begin + value.size())) continue;
            }
            if (!record::consumePrefix(value, kind.label)) continue;
            if (kind.read(record::trimmedText(value), match.fields)) {
                found[k] = true;
                read = true;
                ++linesFound;
                match.linesRead.push_back(lines[index]);
                nextAfterRead = index + 1;
            }
        }
        match.everyLineRead = match.everyLineRead && read;
    }
    for (std::size_t k = 0; k < profile.lines.size(); ++k)
        if (profile.lines[k].required && !found[k]) return std::nullopt;
    if (linesFound < profile.linesNeeded) return std::nullopt;
    return match;
}

// The reading of the first profile whose shape the description has.
std::optional<ProfileMatch> matchDescription(std::string_view markup, const html::ShownText& shown) {
    std::optional<std::vector<std::string_view>> lines;
    for (const PublisherProfile* profile : publisherProfiles) {
        if (!markupMayHold(*profile, markup)) continue;
        if (!lines) lines = shownLines(shown.text());
        if (std::optional<ProfileMatch> match = matchProfile(*profile, *lines, shown)) return match;
    }
    return std::nullopt;
}

}  // namespace

bool mayHoldProfile(std::string_view descriptionHtml) {
    for (const PublisherProfile* profile : publisherProfiles)
        if (markupMayHold(*profile, descriptionHtml)) return true;
    return false;
}

std::optional<ProfileReading> readProfile(std::string_view descriptionHtml, const html::ShownText& shown) {
    std::optional<ProfileMatch> match = matchDescription(descriptionHtml, shown);
    if (!match) return std::nullopt;
    ProfileReading reading{std::move(match->fields), match->everyLineRead, {}};
    for (std::string_view line : match->linesRead) {
        auto begin = static_cast<std::size_t>(line.data() - shown.text().data());
        reading.lines.emplace_back(begin, begin + line.size());
    }
    return reading;
}

std::optional<ProfileFields> readPublisherProfile(std::string_view descriptionHtml, const html::ShownText& shown) {
    std::optional<ProfileReading> reading = readProfile(descriptionHtml, shown);
    if (!reading) return std::nullopt;
    return std::move(reading->fields);
}

bool isProfileText(std::string_view descriptionHtml, const html::ShownText& shown) {
    std::optional<ProfileReading> reading = readProfile(descriptionHtml, shown);
    return reading && reading->onlyProfileLines;
}

}  // namespace feedbib::profiles
