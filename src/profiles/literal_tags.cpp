#include "profiles/literal_tags.hpp"

#include "text/ascii.hpp"

#include <array>
#include <optional>
#include <vector>

namespace feedbib::profiles {

namespace {

using text::StyledRun;
using text::StyledText;

struct TagName {
    std::string_view name;
    unsigned style;
};

constexpr std::array tagNames = {
    TagName{"i", text::italic},         TagName{"em", text::italic},        TagName{"b", text::bold},
    TagName{"strong", text::bold},      TagName{"sub", text::subscript},    TagName{"sup", text::superscript},
};

// One literal tag in a run's text.
struct Tag {
    std::size_t at = 0;      // where its "<" stands
    std::size_t length = 0;  // through its ">"
    std::size_t name = 0;    // its index in tagNames
    bool closes = false;
    bool paired = false;
};

// The tag that starts at `at`, when one of the inline tags does.
std::optional<Tag> tagAt(std::string_view text, std::size_t at) {
    std::size_t end = text.find('>', at);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view inside = text.substr(at + 1, end - at - 1);
    Tag tag{at, end - at + 1};
    if (inside.starts_with('/')) {
        tag.closes = true;
        inside.remove_prefix(1);
    }
    for (std::size_t i = 0; i < tagNames.size(); ++i) {
        if (!text::equalsIgnoringAsciiCase(inside, tagNames[i].name)) continue;
        tag.name = i;
        return tag;
    }
    return std::nullopt;
}

// Every inline tag of the text, those that pair marked so.
std::vector<Tag> tagsOf(std::string_view text) {
    std::vector<Tag> tags;
    std::vector<std::size_t> open;  // unclosed opening tags, innermost last
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::optional<Tag> tag = tagAt(text, at);
        if (!tag) continue;
        if (!tag->closes) {
            open.push_back(tags.size());
        } else if (!open.empty() && tags[open.back()].name == tag->name) {
            tags[open.back()].paired = true;
            tag->paired = true;
            open.pop_back();
        } else {
            // A closing tag that crosses an open one, or closes nothing:
            // text, and the open ones stay unpaired.
            open.clear();
        }
        tags.push_back(*tag);
        at += tag->length - 1;
    }
    return tags;
}

void append(StyledText& out, std::string_view text, unsigned styles) {
    if (text.empty()) return;
    if (!out.empty() && out.back().styles == styles) {
        out.back().text += text;
        return;
    }
    out.push_back(StyledRun{std::string(text), styles});
}

void appendReading(StyledText& out, const StyledRun& run) {
    std::vector<Tag> tags = tagsOf(run.text);
    std::array<int, tagNames.size()> depth{};
    std::string_view text = run.text;
    std::size_t from = 0;
    auto styles = [&] {
        unsigned all = run.styles;
        for (std::size_t i = 0; i < tagNames.size(); ++i)
            if (depth[i] > 0) all |= tagNames[i].style;
        return all;
    };
    for (const Tag& tag : tags) {
        if (!tag.paired) continue;
        append(out, text.substr(from, tag.at - from), styles());
        depth[tag.name] += tag.closes ? -1 : 1;
        from = tag.at + tag.length;
    }
    append(out, text.substr(from), styles());
}

}  // namespace

void readLiteralTags(StyledText& text) {
    bool anyTag = false;
    for (const StyledRun& run : text) anyTag = anyTag || run.text.find('<') != std::string::npos;
    if (!anyTag) return;
    StyledText read;
    for (const StyledRun& run : text) appendReading(read, run);
    text = std::move(read);
}

}  // namespace feedbib::profiles
