// One output format as one unit: its names, the extensions of its files,
// its writer, how a file of it is recognised and read for what it holds,
// and where such a file takes new entries. Every format is a row of the
// format table (format_table.hpp); the run, --known and --update go
// through the rows, never through a list of formats of their own. Relies
// on the writers for the writer's interface and on the known folder for
// what a file holds and where it grows.
#pragma once

#include "base/result.hpp"
#include "known/append_point.hpp"
#include "known/known_file.hpp"
#include "writers/citation_writer.hpp"

#include <memory>
#include <span>
#include <string_view>

namespace feedbib::formats {

struct Format;

// A file of a format read for what it holds, and the format it is in.
struct FileContent {
    // Nothing for a text of only white space, which is a file of every
    // format and of none.
    const Format* format = nullptr;
    known::KnownFile entries;
};

struct Format {
    // The name --format takes, in lower case ("csl-json").
    std::string_view name;
    // The name messages give it ("CSL JSON").
    std::string_view title;
    // The syntax its files are written in; formats of one syntax (BibTeX
    // and biblatex: "TeX") read each other's files, and their entries tell
    // which of them a file was written for.
    std::string_view syntax;
    // The extensions of its files, with their dots (".json"); a new file
    // with one of them is written in this format unless a row before it
    // has the same extension.
    std::span<const std::string_view> extensions;

    // A writer of a new output (`place` default) or of the entries added
    // to an existing file of this format.
    std::unique_ptr<writers::CitationWriter> (*makeWriter)(const writers::WriterPlace& place);

    // Whether the text (after a UTF-8 byte order mark, and not only white
    // space) shows the frame of this format: CSL JSON's bracket, RIS's
    // first tag. Nothing for a format that reads any text, as BibTeX reads
    // text outside its entries as comments: a text is taken for the first
    // such format when no format shows its frame.
    bool (*shows)(std::string_view text) = nullptr;

    // On success, what the text holds and the format it is in: this
    // one, or another row of the same syntax that the entries are
    // written for (biblatex for BibTeX), `asked` breaking a tie. On
    // failure, why the text is no file of this format, naming it as
    // `shownName` with the line where that is known.
    Result<FileContent> (*read)(std::string_view text, std::string_view shownName, const Format& asked);

    // Where a text this format's `read` took (not white space only)
    // takes new entries.
    known::AppendPoint (*appendPoint)(std::string_view text);
};

}  // namespace feedbib::formats
