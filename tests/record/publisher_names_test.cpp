#include "record/publisher_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace feedbib::record {
namespace {

TEST(PublisherNames, ACodeIsTheNameItStandsFor) {
    const std::pair<std::string, std::string> cases[] = {
        {"tandf", "Taylor & Francis"},
        {"TANDF", "Taylor & Francis"},
        {"sage", "SAGE Publications"},
        {"rsc", "Royal Society of Chemistry"},
        {"oup", "Oxford University Press"},
        // A name, or a value that only holds a code, is kept as it is.
        {"Taylor & Francis", "Taylor & Francis"},
        {"Nature Publishing Group", "Nature Publishing Group"},
        {"tandf online", "tandf online"},
        {"Wiley", "Wiley"},
        {"", ""},
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(publisherName(value), name) << value;
}

}  // namespace
}  // namespace feedbib::record
