/*
 * Exercises a source of bytes that can be opened many times, each stream starting from the
 * beginning and ending with a read of zero bytes or a failure. One helper drains a stream and
 * expects no failure, the other returns the bytes together with the failure that stopped them.
 * With these the tests check the skipping of leading white space, the comparison of later readings
 * of a file with the first, and the bound on its size. The comparison needs a first reading that
 * ran to the end before the file is changed.
 */
#include "io/byte_source.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
    // Three bytes at a time make the longer inputs span many reads, so joins between chunks and
    // the end of the skipped blanks fall at different places in a block.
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
        // The source built from the chunks is a temporary that is gone after this statement, so
        // the skipping source must hold whatever it needs itself.
        Result<ByteSource> skipping = ByteSource::fromChunks(chunks).afterLeadingWhiteSpace();
        ASSERT_TRUE(skipping.ok()) << skipping.message();
        EXPECT_EQ(readWhole(*skipping), expected);
        EXPECT_EQ(readWhole(*skipping), expected) << "a second reading";
    }

    std::string path = testing::TempDir() + "leading-space.xml";
    // The stream is a temporary too, closed at the end of the statement, so the bytes are in the
    // file before it is opened.
    std::ofstream(path) << "\n\n<rss/>";
    Result<ByteSource> file = ByteSource::fromFile(path);
    ASSERT_TRUE(file.ok()) << file.message();
    Result<ByteSource> skipping = file->afterLeadingWhiteSpace();
    ASSERT_TRUE(skipping.ok()) << skipping.message();
    EXPECT_EQ(readWhole(*skipping), "<rss/>");
    EXPECT_EQ(readWhole(*file), "\n\n<rss/>") << "the source itself is unchanged";
}

// What one stream of the source gives: its bytes up to the end or to a
// failure, and the failure's message.
struct Reading {
    std::string bytes;
    // Empty when the stream came to its regular end.
    std::string failure;
};

Reading readUntilFailure(const ByteSource& source) {
    Reading reading;
    Result<std::unique_ptr<ByteStream>> stream = source.open();
    if (!stream) return {"", stream.message()};
    char buffer[65536];
    for (;;) {
        Result<std::size_t> n = (*stream)->read(buffer, sizeof buffer);
        if (!n) {
            // The bytes given before the failure stay in the reading, so a test can tell how far
            // the stream got.
            reading.failure = n.message();
            return reading;
        }
        if (*n == 0) return reading;
        reading.bytes.append(buffer, *n);
    }
}

TEST(ByteSource, EveryReadingOfAFileIsHeldToTheBytesTheFirstSaw) {
    const std::size_t mib = std::size_t{1} << 20;
    // Three full blocks of 1 MiB and a short last one, so changes can fall in the first, a middle
    // or the last block.
    std::string original(3 * mib + 1000, '\0');
    // Lower-case letters only (a, f, k for the first three), so the '!' written later differs from
    // whatever it replaces.
    for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<char>('a' + i * 31 % 26);
    const std::string path = testing::TempDir() + "changing-source.xml";
    const std::string replacement = testing::TempDir() + "changing-source.new";
    const struct {
        std::string name;
        std::function<void()> change;
        // A multiple of 1 MiB, because a block that differs is withheld whole: a change at 3 MiB +
        // 5 lets the first 3 MiB through and nothing of the last block.
        std::size_t sameUpTo;  // bytes the second reading gives before it fails; npos: it does not fail
    } cases[] = {
        {"unchanged", [] {}, std::string::npos},
        {"a byte of the first block", [&] { std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).seekp(10).put('!'); }, 0},
        {"a byte of the last block", [&] { std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).seekp(3 * mib + 5).put('!'); }, 3 * mib},
        {"a byte more", [&] { std::ofstream(path, std::ios::app | std::ios::binary) << 'x'; }, 3 * mib},
        {"a block less", [&] { std::filesystem::resize_file(path, 2 * mib + 1000); }, 2 * mib},
        {"a new file in its place", [&] {
             std::string other = original;
             other[mib + 1] = '!';
             std::ofstream(replacement, std::ios::binary) << other;
             // The path now names another file. The second reading is expected to meet its changed
             // byte in the second block, so opening a stream has to go by the path again.
             std::filesystem::rename(replacement, path);
         }, mib},
    };
    for (const auto& c : cases) {
        // Undoes the change of the case before.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
        Result<ByteSource> source = ByteSource::fromFile(path);
        ASSERT_TRUE(source.ok()) << source.message();
        Reading first = readUntilFailure(*source);
        EXPECT_EQ(first.failure, "") << c.name;
        // Compared inside EXPECT_TRUE, so a failure does not print megabytes of text.
        EXPECT_TRUE(first.bytes == original) << c.name;
        c.change();
        Reading second = readUntilFailure(*source);
        if (c.sameUpTo == std::string::npos) {
            EXPECT_EQ(second.failure, "") << c.name;
            EXPECT_TRUE(second.bytes == original) << c.name;
        } else {
            EXPECT_EQ(second.failure, "the file changed while it was read") << c.name;
            EXPECT_EQ(second.bytes.size(), c.sameUpTo) << c.name;
            EXPECT_TRUE(second.bytes == original.substr(0, c.sameUpTo)) << c.name << ": a changed byte was given";
        }
    }
}

TEST(ByteSource, AFileIsBoundedWhenOpenedAndWhileItIsRead) {
    const std::string path = testing::TempDir() + "bounded-source.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
    Result<ByteSource> over = ByteSource::fromFile(path, 4999);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.message(), path + " is larger than 4999 bytes (--max-size)");
    // The bound is inclusive: 5000 bytes pass a bound of 5000 and fail one of 4999.
    Result<ByteSource> within = ByteSource::fromFile(path, 5000);
    ASSERT_TRUE(within.ok()) << within.message();
    EXPECT_EQ(within->size(), 5000u);
    // Grown past the bound after it was opened.
    std::ofstream(path, std::ios::app | std::ios::binary) << 'x';
    Reading grown = readUntilFailure(*within);
    EXPECT_EQ(grown.failure, path + " is larger than 5000 bytes (--max-size)");
    // No byte is given, not even the 5000 within the bound.
    EXPECT_EQ(grown.bytes, "");
}

TEST(SizeBound, IsDescribedAsTheOptionTakesIt) {
    const std::pair<std::uint64_t, std::string> cases[] = {
        {1, "1 byte"}, {1500, "1500 bytes"}, {1024, "1K"}, {1536, "1536 bytes"}, {512 << 10, "512K"},
        {3 << 20, "3M"}, {std::uint64_t{1} << 30, "1G"}, {std::uint64_t{5} << 30, "5G"}, {(std::uint64_t{1} << 30) + 1024, "1048577K"},
    };
    // The largest unit that divides the number exactly is used: 1536 is one and a half K and stays
    // in bytes, while 1G and 1024 bytes become 1048576 + 1 = 1048577K.
    for (const auto& [bytes, text] : cases) EXPECT_EQ(describeSizeBound(bytes), text) << bytes;
}

}  // namespace
}  // namespace feedbib::io
