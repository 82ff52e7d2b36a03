// Every format of the table through the same cases: written whole as a
// new output, recognised by its content and by its extension, read back
// as a known file with the keys, DOIs and URLs written, and grown by an
// update with every old byte kept. A row without one of its parts, or
// whose parts do not agree, fails here.
#include "formats/format_table.hpp"
#include "formats/known_text.hpp"

#include "sample_citations.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace feedbib::formats {
namespace {

struct Written {
    std::vector<std::string> keys, dois, urls;
    std::string text;
};

// A new output of the format with the sample citations under keys of
// their own, and what the citations hold.
Written newOutput(const Format& format, const std::vector<record::Citation>& citations) {
    Written written;
    auto writer = format.makeWriter({});
    written.text = writer->opening();
    for (const record::Citation& c : citations) {
        written.keys.push_back("key" + std::to_string(written.keys.size()));
        written.text += writer->entry(c, written.keys.back());
        if (!c.doi.empty()) written.dois.push_back(c.doi);
        if (!c.url.empty()) written.urls.push_back(c.url);
    }
    written.text += writer->closing();
    return written;
}

record::Citation added() {
    record::Citation c;
    c.authors = {{"Doe", "Jane", "", false}};
    c.title = {{"An added item"}};
    c.journal = "Journal of Additions";
    c.year = 2024;
    c.doi = "10.5555/added.1";
    c.url = "https://example.org/added";
    return c;
}

// The text grown as an update grows it, by the added citation under
// `key`.
std::string grown(const std::string& text, const Format& format, const std::string& key) {
    known::AppendPoint point = appendPoint(text, format);
    auto writer = format.makeWriter({point.afterEntries, point.risLineEnd});
    std::string out = text.substr(0, point.offset) + point.before;
    if (point.newOutput) out += writer->opening();
    out += writer->entry(added(), key);
    out += point.after;
    if (point.newOutput) out += writer->closing();
    return out + text.substr(point.offset);
}

TEST(FormatTable, EveryRowHasEveryPart) {
    for (const Format* row : formatTable()) {
        const Format& format = *row;
        EXPECT_FALSE(format.name.empty());
        EXPECT_FALSE(format.title.empty());
        EXPECT_FALSE(format.syntax.empty());
        EXPECT_FALSE(format.extensions.empty());
        for (std::string_view extension : format.extensions) EXPECT_EQ(extension.substr(0, 1), ".");
        EXPECT_NE(format.makeWriter, nullptr);
        EXPECT_NE(format.read, nullptr);
        EXPECT_NE(format.appendPoint, nullptr);
        EXPECT_EQ(formatNamed(format.name), &format);
    }
}

class EveryFormat : public testing::TestWithParam<const Format*> {
protected:
    void SetUp() override {
        // Without its parts a row is no format (EveryRowHasEveryPart says
        // which).
        const Format& format = *GetParam();
        if (!format.makeWriter || !format.read || !format.appendPoint) GTEST_SKIP() << format.name << " lacks a part";
    }
};

TEST_P(EveryFormat, IsRecognisedByWhatItWrites) {
    const Format& format = *GetParam();
    for (const auto& citations :
         {std::vector<record::Citation>{writers::samples::article(), writers::samples::preprint(),
                                        writers::samples::other()},
          std::vector<record::Citation>{writers::samples::other()}}) {
        const Written written = newOutput(format, citations);
        const Format* shown = formatShownBy(written.text);
        ASSERT_NE(shown, nullptr) << written.text;
        EXPECT_EQ(shown->syntax, format.syntax) << written.text;
        // Behind a byte order mark and blank lines too.
        const Format* behind = formatShownBy("\xEF\xBB\xBF\n\n" + written.text);
        ASSERT_NE(behind, nullptr);
        EXPECT_EQ(behind->syntax, format.syntax);
    }
    // A new file named with one of its extensions is written in a format
    // of its syntax (the table's first that has the extension).
    for (std::string_view extension : format.extensions) {
        const Format* named = formatOfExtension("refs" + std::string(extension));
        ASSERT_NE(named, nullptr) << extension;
        EXPECT_EQ(named->syntax, format.syntax) << extension;
    }
}

TEST_P(EveryFormat, IsReadBackAsKnownWithWhatItWrote) {
    const Format& format = *GetParam();
    const Written written =
        newOutput(format, {writers::samples::article(), writers::samples::preprint(), writers::samples::other()});
    Result<FileContent> read = parseKnownText(written.text, "refs", &format);
    ASSERT_TRUE(read.ok()) << written.text << read.message();
    EXPECT_EQ(read->format, &format);
    EXPECT_EQ(read->entries.keys, written.keys);
    EXPECT_EQ(read->entries.dois, written.dois);
    EXPECT_EQ(read->entries.urls, written.urls);
    // An output without entries is a file of the format too, read as none.
    Result<FileContent> empty = parseKnownText(newOutput(format, {}).text, "refs", &format);
    ASSERT_TRUE(empty.ok()) << empty.message();
    EXPECT_TRUE(empty->entries.keys.empty());
}

TEST_P(EveryFormat, GrowsByAnUpdateKeepingEveryOldByte) {
    const Format& format = *GetParam();
    const Written written = newOutput(format, {writers::samples::article(), writers::samples::other()});
    for (const std::string& old : {written.text, newOutput(format, {}).text, std::string(), std::string(" \n")}) {
        const std::string text = grown(grown(old, format, "added1"), format, "added2");
        known::AppendPoint point = appendPoint(old, format);
        EXPECT_EQ(text.substr(0, point.offset), old.substr(0, point.offset)) << text;
        EXPECT_EQ(text.substr(text.size() - (old.size() - point.offset)), old.substr(point.offset)) << text;
        Result<FileContent> read = parseKnownText(text, "grown", &format);
        ASSERT_TRUE(read.ok()) << text << read.message();
        EXPECT_EQ(read->format, &format) << text;
        std::vector<std::string> keys = old == written.text ? written.keys : std::vector<std::string>{};
        keys.push_back("added1");
        keys.push_back("added2");
        EXPECT_EQ(read->entries.keys, keys) << text;
        EXPECT_EQ(read->entries.dois.back(), "10.5555/added.1") << text;
        EXPECT_EQ(read->entries.urls.back(), "https://example.org/added") << text;
    }
}

std::string testName(const testing::TestParamInfo<const Format*>& info) {
    std::string name;
    for (char c : info.param->name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(FormatTable, EveryFormat, testing::ValuesIn(formatTable().begin(), formatTable().end()),
                         testName);

}  // namespace
}  // namespace feedbib::formats
