#include "profiles/article_types.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace feedbib::profiles {
namespace {

struct TypeCase {
    std::string value;
    std::string subject;  // what is left as a keyword; empty for none
};

TEST(ArticleTypes, KindsOfWorkAreNoSubjects) {
    const std::array<std::string_view, 2> kinds = {"Original Article", "Invented Section"};
    const TypeCase cases[] = {
        // Known kinds, in the singular and the plural, in any letter case.
        {"Full Paper", ""},
        {"Full Research Paper", ""},
        {"Letters", ""},
        {"Commentaries", ""},
        {"Communication", ""},
        {"Corrections", ""},
        {"Research Article", ""},
        {"research article", ""},
        {"Perspectives", ""},
        {"Editorials", ""},
        {"Letters and Replies", ""},
        // The item's own kinds.
        {"Invented Section", ""},
        {"invented section", ""},
        // Kinds among the subjects of a list go; a subject that holds
        // commas stays whole.
        {"Cell Biology, Commentaries", "Cell Biology"},
        {"Letters, Psychological and Cognitive Sciences", "Psychological and Cognitive Sciences"},
        {"Retrospectives, Retrospectives", ""},
        {"Earth, Atmospheric, and Planetary Sciences", "Earth, Atmospheric, and Planetary Sciences"},
        {"Earth, Atmospheric, and Planetary Sciences, Ecology, Commentaries",
         "Earth, Atmospheric, and Planetary Sciences, Ecology"},
        // In a list, the item's section is one of its subjects.
        {"Invented Section, Coronavirus Related", "Invented Section, Coronavirus Related"},
        // Subjects that only hold a kind's word.
        {"Reviews of invented catalysts", "Reviews of invented catalysts"},
        {"Communications engineering", "Communications engineering"},
        {"Letterpress", "Letterpress"},
        {"Catalysis", "Catalysis"},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(withoutArticleTypes(c.value, kinds), c.subject) << "value: " << c.value;
        EXPECT_EQ(isArticleType(c.value, kinds), c.subject.empty()) << "value: " << c.value;
    }
}

}  // namespace
}  // namespace feedbib::profiles
