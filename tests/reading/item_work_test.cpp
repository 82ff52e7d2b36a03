#include "item_work.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace feedbib::reading {
namespace {

// An item with a title and an author of its own, so that the output gives
// it on at once.
void fill(ItemSources& item, int number) {
    item.add(Field::title, 0, Reading::text, "Item number " + std::to_string(number));
    item.add(Field::author, 0, Reading::text, "Writer " + std::to_string(number));
}

std::string titleOf(int number) { return "Item number " + std::to_string(number); }

// Both ways of working, so that each test holds for the thread and for
// the reading's own.
class ItemWorkTest : public ::testing::TestWithParam<bool> {};

TEST_P(ItemWorkTest, GivesEveryItemOnInTheFeedsOrder) {
    std::vector<std::string> titles;
    std::set<std::thread::id> threads;
    std::function<void(record::Citation)> take = [&](record::Citation citation) {
        titles.push_back(citation.title.empty() ? "" : citation.title.front().text);
        threads.insert(std::this_thread::get_id());
    };
    CitationOutput output(take);
    ChannelValues channel;
    channel.title = "Example channel";
    constexpr int items = 1000;  // many more than wait at once
    {
        ItemWork work(output, GetParam());
        ItemSources item;
        for (int i = 0; i < items; ++i) {
            fill(item, i);
            work.take(item, channel);
            // The storage handed back holds nothing of an earlier item.
            EXPECT_TRUE(item.values(Field::title).empty()) << i;
            EXPECT_TRUE(item.values(Field::author).empty()) << i;
        }
        work.finish();
    }
    output.finish();
    ASSERT_EQ(titles.size(), static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i) EXPECT_EQ(titles[static_cast<std::size_t>(i)], titleOf(i));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(*threads.begin() == std::this_thread::get_id(), !GetParam());
}

TEST_P(ItemWorkTest, AFailureOfTheOutputStopsTheReadingAndReachesIt) {
    constexpr int failingItem = 100;
    int given = 0;
    std::function<void(record::Citation)> take = [&](record::Citation) {
        if (given == failingItem) throw std::runtime_error("cannot write");
        ++given;
    };
    CitationOutput output(take);
    ChannelValues channel;
    ItemWork work(output, GetParam());
    ItemSources item;
    std::optional<int> raisedAt;
    for (int i = 0; i < 10 * failingItem && !raisedAt; ++i) {
        fill(item, i);
        try {
            work.take(item, channel);
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "cannot write");
            raisedAt = i;
        }
    }
    // The reading learns of it within the items that wait at most.
    ASSERT_TRUE(raisedAt.has_value());
    EXPECT_GE(*raisedAt, failingItem);
    EXPECT_LE(*raisedAt, failingItem + 80);
    EXPECT_THROW(work.finish(), std::runtime_error);
    // No item after the failed one was given on.
    EXPECT_EQ(given, failingItem);
}

TEST_P(ItemWorkTest, ItemsTakenBeforeTheReadingFailsAreStillGivenOn) {
    std::vector<std::string> titles;
    std::function<void(record::Citation)> take = [&](record::Citation citation) {
        titles.push_back(citation.title.front().text);
    };
    CitationOutput output(take);
    ChannelValues channel;
    constexpr int items = 5;  // fewer than wake the thread
    {
        // The reading raises after five items: the work is dropped without finish().
        ItemWork work(output, GetParam());
        ItemSources item;
        for (int i = 0; i < items; ++i) {
            fill(item, i);
            work.take(item, channel);
        }
    }
    ASSERT_EQ(titles.size(), static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i) EXPECT_EQ(titles[static_cast<std::size_t>(i)], titleOf(i));
}

INSTANTIATE_TEST_SUITE_P(BothWays, ItemWorkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnItsOwnThread") : std::string("InTheReadingsThread");
                         });

}  // namespace
}  // namespace feedbib::reading
