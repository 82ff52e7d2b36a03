/*
 * Checks that journalFromChannelTitle strips the decoration from a feed's title, such as a
 * publisher in front or a phrase like "latest articles" at either end, and returns the journal's
 * name that is left. A title without decoration gives an empty string and not the title itself,
 * and so does a title that is nothing but decoration.
 */
#include "profiles/channel_title.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace feedbib::profiles {
namespace {

TEST(ChannelTitle, TheJournalADecoratedTitleNames) {
    // One title can lose something at both ends: "Wiley: Journal of Examples: Table of Contents"
    // gives "Journal of Examples". A colon alone is no place to cut, as "Journal of Physics:
    // Invented Matter" keeps its own when "Accepted Articles" goes.
    const std::pair<std::string, std::string> cases[] = {
        {"Journal of Example Studies: Table of Contents", "Journal of Example Studies"},
        {"RSC - Example Commun. latest articles", "Example Commun."},
        {"Wiley: Journal of Examples: Table of Contents", "Journal of Examples"},
        {"SAGE Publications Inc: Invented Review: Table of Contents", "Invented Review"},
        {"Journal of the American Chemical Society: Latest Articles (ACS Publications)",
         "Journal of the American Chemical Society"},
        {"Invented Journal of Transport History: New Articles", "Invented Journal of Transport History"},
        {"Proceedings of an Invented Academy: current issue", "Proceedings of an Invented Academy"},
        {"Invented Frontiers | New and Recent Articles", "Invented Frontiers"},
        {"Invented Letters on Materials - latest papers", "Invented Letters on Materials"},
        {"Latest Results for Invented Reviews in Soil Science", "Invented Reviews in Soil Science"},
        {"ScienceDirect Publication: Tetrahedron Letters", "Tetrahedron Letters"},
        {"Journal of Physics: Invented Matter \u2013 Accepted Articles", "Journal of Physics: Invented Matter"},
        {"  Invented Annals Advance Access ", "Invented Annals"},
        // No decoration: no journal is named.
        {"PLOS ONE", ""},
        {"Springer search results", ""},
        {"\"invented spindles\"[All Fields] - PubMed", ""},
        {"cs.LG updates on arXiv.org", ""},
        {"Contents of the week", ""},
        // Only the decoration: nothing is left.
        {"Latest articles", ""},
        {"Table of Contents", ""},
        {"Wiley: ", ""},
        {"", ""},
        // A phrase inside a name is no decoration.
        {"Table of Contents Quarterly", ""},
        {"Invented Issue Studies", ""},
    };
    // The title is added to the message because the compared values alone don't tell which row
    // failed.
    for (const auto& [title, journal] : cases) EXPECT_EQ(journalFromChannelTitle(title), journal) << title;
}

}  // namespace
}  // namespace feedbib::profiles
