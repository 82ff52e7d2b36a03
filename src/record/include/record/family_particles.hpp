// The particles a family name starts with: its words before the last one
// that start with a lower-case letter ("van der Berg" is "van der" and
// "Berg", "da Veiga" is "da" and "Veiga"; "De Freitas" has none). Keys
// leave them out; formats with a place for them (CSL's
// non-dropping-particle) put them there. Relies on the key folding of this
// folder and the text operations of the platform.
#pragma once

#include <string_view>

namespace feedbib::record {

struct FamilyParts {
    std::string_view particles;  // "van der"; empty when there are none
    std::string_view rest;       // "Berg": the name itself, never empty unless the family is
};

// The family name split after its particles; parts of the given text.
FamilyParts splitFamilyParticles(std::string_view family);

}  // namespace feedbib::record
