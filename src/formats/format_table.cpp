// The table of formats. A format is one unit of this folder, declared
// and listed here, in one row each. Every unit defines its format
// constinit, so that the table may be read from any static initialiser.
#include "formats/format_table.hpp"

#include "text/ascii.hpp"

namespace feedbib::formats {

extern const Format bibtexFormat;
extern const Format biblatexFormat;
extern const Format cslJsonFormat;
extern const Format risFormat;

namespace {

const Format* const table[] = {
    &bibtexFormat,
    &biblatexFormat,
    &cslJsonFormat,
    &risFormat,
};

}  // namespace

std::span<const Format* const> formatTable() { return table; }

const Format& defaultFormat() { return *table[0]; }

const Format* formatNamed(std::string_view name) {
    for (const Format* format : table)
        if (text::equalsIgnoringAsciiCase(name, format->name)) return format;
    return nullptr;
}

std::string formatNames() {
    std::string names;
    for (const Format* format : table) names += (names.empty() ? "" : ", ") + std::string(format->name);
    return names;
}

const Format* formatOfExtension(std::string_view path) {
    std::string_view name = path.substr(path.rfind('/') + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return nullptr;
    std::string_view extension = name.substr(dot);
    for (const Format* format : table)
        for (std::string_view own : format->extensions)
            if (text::equalsIgnoringAsciiCase(extension, own)) return format;
    return nullptr;
}

}  // namespace feedbib::formats
