#include "io/byte_source.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace feedbib::io {
namespace {

// Every byte one stream of the source gives, read in small blocks.
std::string readWhole(const ByteSource& source) {
    Result<std::unique_ptr<ByteStream>> stream = source.open();
    EXPECT_TRUE(stream.ok()) << stream.message();
    if (!stream) return {};
    std::string bytes;
    char buffer[3];
    for (;;) {
        Result<std::size_t> n = (*stream)->read(buffer, sizeof buffer);
        EXPECT_TRUE(n.ok()) << n.message();
        if (!n || *n == 0) return bytes;
        bytes.append(buffer, *n);
    }
}

TEST(ByteSource, AfterLeadingWhiteSpaceEveryStreamStartsAtTheFirstOtherByte) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"\n<?xml version=\"1.0\"?><rss/>"}, "<?xml version=\"1.0\"?><rss/>"},
        {{" \t\r\n", "  ", "\n<rss> </rss>\n"}, "<rss> </rss>\n"},
        {{"<rss/>"}, "<rss/>"},
        {{"   "}, ""},
        {{}, ""},
        {{std::string(10000, ' ') + "x"}, "x"},
        // Only the blanks, tabs and line breaks of XML: a no-break space or
        // a form feed stays.
        {{"\xC2\xA0<rss/>"}, "\xC2\xA0<rss/>"},
        {{"\f<rss/>"}, "\f<rss/>"},
    };
    for (const auto& [chunks, expected] : cases) {
        Result<ByteSource> skipping = ByteSource::fromChunks(chunks).afterLeadingWhiteSpace();
        ASSERT_TRUE(skipping.ok()) << skipping.message();
        EXPECT_EQ(readWhole(*skipping), expected);
        EXPECT_EQ(readWhole(*skipping), expected) << "a second reading";
    }

    std::string path = testing::TempDir() + "leading-space.xml";
    std::ofstream(path) << "\n\n<rss/>";
    Result<ByteSource> file = ByteSource::fromFile(path);
    ASSERT_TRUE(file.ok()) << file.message();
    Result<ByteSource> skipping = file->afterLeadingWhiteSpace();
    ASSERT_TRUE(skipping.ok()) << skipping.message();
    EXPECT_EQ(readWhole(*skipping), "<rss/>");
    EXPECT_EQ(readWhole(*file), "\n\n<rss/>") << "the source itself is unchanged";
}

}  // namespace
}  // namespace feedbib::io
