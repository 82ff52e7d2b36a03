#include "record/publisher_names.hpp"

#include "text/ascii.hpp"

#include <array>

namespace feedbib::record {

namespace {

struct PublisherCode {
    std::string_view code;
    std::string_view name;
};

// The short names publishers' platforms give themselves in their feeds and
// addresses (tandfonline, journals.sagepub, pubs.rsc), each read as one
// word.
constexpr std::array publisherCodes = {
    PublisherCode{"tandf", "Taylor & Francis"},
    PublisherCode{"sage", "SAGE Publications"},
    PublisherCode{"sagepub", "SAGE Publications"},
    PublisherCode{"rsc", "Royal Society of Chemistry"},
    PublisherCode{"acs", "American Chemical Society"},
    PublisherCode{"aip", "AIP Publishing"},
    PublisherCode{"iop", "IOP Publishing"},
    PublisherCode{"oup", "Oxford University Press"},
    PublisherCode{"cup", "Cambridge University Press"},
};

}  // namespace

std::string publisherName(std::string_view value) {
    for (const PublisherCode& known : publisherCodes)
        if (text::equalsIgnoringAsciiCase(value, known.code)) return std::string(known.name);
    return std::string(value);
}

}  // namespace feedbib::record
