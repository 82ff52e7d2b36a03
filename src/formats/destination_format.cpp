/*
 * Settles a file's format by precedence: existing content first, then the asked format, then the
 * extension, then the default, with contradictions turned into failures.
 */
#include "formats/destination_format.hpp"

#include "formats/format_table.hpp"
#include "text/ascii.hpp"

#include <string>

namespace feedbib::formats {

namespace {

bool hasExtensionOf(const Format& format, std::string_view path) {
    for (std::string_view extension : format.extensions)
        if (path.size() > extension.size() &&
            text::equalsIgnoringAsciiCase(path.substr(path.size() - extension.size()), extension))
            return true;
    return false;
}

std::string asks(const Format& asked) {
    return "--format " + std::string(asked.name) + " asks for " + std::string(asked.title);
}

}  // namespace

Result<const Format*> destinationFormat(std::string_view path, const Format* asked, const Format* content) {
    if (content) {
        // Syntaxes are compared, not formats: asking for biblatex on BibTeX content passes, and
        // the content's format is still returned.
        if (asked && asked->syntax != content->syntax)
            return Failure{std::string(path) + ": holds " + std::string(content->title) + "; " + asks(*asked)};
        return content;
    }
    const Format* named = path.empty() ? nullptr : formatOfExtension(path);
    if (!asked) return named ? named : &defaultFormat();
    // The asked format's own extensions are tested because rows can share one: refs.bib finds
    // BibTeX first, yet biblatex is accepted. A non-null named also guarantees the dot that rfind
    // looks for.
    if (named && !hasExtensionOf(*asked, path))
        return Failure{std::string(path) + ": " + std::string(path.substr(path.rfind('.'))) + " names " +
                       std::string(named->title) + "; " + asks(*asked)};
    return asked;
}

}  // namespace feedbib::formats
