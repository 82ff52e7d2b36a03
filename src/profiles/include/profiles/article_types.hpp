// The words journals use for the kind of a work ("Full Paper", "Letters",
// "Research Article", "Corrections"), which feeds put among the subjects
// of an item: a kind is not a subject, and gives no keyword. Internal to
// citation mode; relies on the text comparisons of the text folder.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace feedbib::profiles {

// True when the value names the work's kind: a known kind of article, in
// the singular or the plural, in any letter case, or one of the item's
// own kinds (its prism:section or dc:type), or a list of known kinds
// ("Retrospectives, Retrospectives").
bool isArticleType(std::string_view value, std::span<const std::string_view> itemKinds = {});

// The value without the known kinds that a list of subjects holds between
// its commas ("Cell Biology, Commentaries" gives "Cell Biology"; the item's
// section stays there, a subject too); the value as
// it stands when it holds none ("Earth, Atmospheric, and Planetary
// Sciences"), empty when it is only kinds.
std::string withoutArticleTypes(std::string_view value, std::span<const std::string_view> itemKinds = {});

}  // namespace feedbib::profiles
