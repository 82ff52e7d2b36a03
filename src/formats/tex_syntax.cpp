/*
 * Reads TeX text through the bibtex folder, picks the format by comparing its two entry counts,
 * and moves the findings into the form shared by the formats.
 */
#include "tex_syntax.hpp"

#include "bibtex/known_entries.hpp"

namespace feedbib::formats {

Result<FileContent> readTexText(std::string_view text, std::string_view shownName, const Format& asked) {
    Result<bibtex::KnownEntries> entries = bibtex::parseKnownEntries(text, shownName);
    if (!entries) return entries.failure();
    FileContent content;
    // Only a tie consults the asked format, by address: 3 biblatex against 2 BibTeX entries gives
    // biblatex whatever was asked, while 2 against 2 with RIS asked gives BibTeX.
    if (entries->biblatexEntries > entries->bibtexEntries)
        content.format = &biblatexFormat;
    else if (entries->biblatexEntries < entries->bibtexEntries)
        content.format = &bibtexFormat;
    else
        content.format = &asked == &biblatexFormat ? &biblatexFormat : &bibtexFormat;
    content.entries.keys = std::move(entries->keys);
    content.entries.dois = std::move(entries->dois);
    content.entries.urls = std::move(entries->urls);
    content.entries.urlsWithoutDoi = std::move(entries->urlsWithoutDoi);
    content.entries.warnings = std::move(entries->warnings);
    content.entries.latin1 = entries->latin1;
    return content;
}

}  // namespace feedbib::formats
