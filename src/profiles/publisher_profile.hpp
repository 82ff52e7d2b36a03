// The shape of a publisher profile, as data: the kinds of line its
// descriptions hold, each with the reader of its value. Each profile is a
// table in a file of its own; publisher_profiles.cpp lists them. Private to
// citation mode.
#pragma once

#include "profiles/publisher_profiles.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace feedbib::profiles {

// Where in the description a kind of line may stand.
enum class LinePlacement {
    anywhere,
    firstLine,
    // The line right after the last line the profile read, which is the
    // third line when only the first two were read.
    afterLinesRead,
};

// One kind of line.
struct ProfileLine {
    // The text the line starts with, compared without ASCII letter case
    // ("Source:"); empty for a line that is only a value.
    std::string_view label;
    LinePlacement placement = LinePlacement::anywhere;
    // A profile is recognised only when each of its required lines is
    // found.
    bool required = false;
    // The line is what a <cite> element shows.
    bool cited = false;
    // Reads the value (the line after its label, trimmed) into the fields;
    // false when the value does not have this line's shape, and the line
    // is then not this kind.
    bool (*read)(std::string_view value, ProfileFields& fields) = nullptr;
    // What the markup of a required line must hold, letter case aside,
    // when not the first word of its label.
    std::string_view mark = {};
};

inline constexpr bool isRequired = true;
inline constexpr bool isCited = true;

struct PublisherProfile {
    std::string_view name;  // for messages and tests: "ScienceDirect"
    std::span<const ProfileLine> lines;
    // The number of the profile's lines that must be found, required ones
    // included, for the description to have its shape.
    std::size_t linesNeeded = 1;
};

extern const PublisherProfile scienceDirectProfile;
extern const PublisherProfile acsProfile;
extern const PublisherProfile rscProfile;
extern const PublisherProfile beilsteinProfile;

}  // namespace feedbib::profiles
