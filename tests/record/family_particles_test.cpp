#include "record/family_particles.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::record {
namespace {

TEST(FamilyParticles, SplitsTheLowerCaseWordsBeforeTheName) {
    struct Case {
        std::string family, particles, rest;
    };
    const Case cases[] = {
        {"van Beethoven", "van", "Beethoven"},
        {"van der Berg", "van der", "Berg"},
        {"da Veiga", "da", "Veiga"},
        {"\xC3\xA9l Amrani", "\xC3\xA9l", "Amrani"},  // a particle led by an accented letter
        {"De Freitas", "", "De Freitas"},
        {"Beethoven", "", "Beethoven"},
        {"zhang", "", "zhang"},  // the last word is the name, whatever its case
        {"van der", "van", "der"},
        {"Le Gac", "", "Le Gac"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        FamilyParts parts = splitFamilyParticles(c.family);
        EXPECT_EQ(parts.particles, c.particles) << c.family;
        EXPECT_EQ(parts.rest, c.rest) << c.family;
    }
}

}  // namespace
}  // namespace feedbib::record
