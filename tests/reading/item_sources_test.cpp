#include "item_sources.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace feedbib::reading {
namespace {

std::vector<std::string> valuesOf(const ItemSources& sources, Field field) {
    std::vector<std::string> values;
    for (const SourceValue& value : sources.values(field)) values.emplace_back(value.value);
    return values;
}

std::vector<std::string> byRankOf(const ItemSources& sources, Field field) {
    std::vector<std::string> values;
    for (const SourceValue* value : sources.byRank(field)) values.emplace_back(value->value);
    return values;
}

// The values view texts the sources keep: short ones held inside a string
// and long ones alike stay what they were while more are added, after the
// sources trade places with others, and until they are cleared.
TEST(ItemSources, ValuesStayWhatTheyWereUntilCleared) {
    const std::string longTitle(200, 't');
    ItemSources first;
    first.add(Field::title, 1, Reading::text, "Short");
    first.add(Field::title, 0, Reading::text, longTitle);
    for (int i = 0; i < 100; ++i) first.add(Field::keyword, 0, Reading::text, "k" + std::to_string(i));
    first.add(Field::doi, 0, Reading::address, " \t\r\n ");  // blank: no value
    ItemSources second;
    second.add(Field::title, 0, Reading::text, "Other");

    EXPECT_EQ(valuesOf(first, Field::title), (std::vector<std::string>{"Short", longTitle}));
    EXPECT_EQ(byRankOf(first, Field::title), (std::vector<std::string>{longTitle, "Short"}));
    EXPECT_TRUE(first.values(Field::doi).empty());

    swap(first, second);
    EXPECT_EQ(valuesOf(first, Field::title), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(valuesOf(second, Field::title), (std::vector<std::string>{"Short", longTitle}));
    ASSERT_EQ(second.values(Field::keyword).size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(second.values(Field::keyword)[static_cast<std::size_t>(i)].value, "k" + std::to_string(i));

    ItemSources moved = std::move(second);
    EXPECT_EQ(valuesOf(moved, Field::title), (std::vector<std::string>{"Short", longTitle}));

    moved.clear();
    EXPECT_TRUE(moved.values(Field::title).empty());
    EXPECT_TRUE(moved.values(Field::keyword).empty());
    moved.add(Field::title, 0, Reading::text, "After");
    EXPECT_EQ(valuesOf(moved, Field::title), (std::vector<std::string>{"After"}));
}

}  // namespace
}  // namespace feedbib::reading
