// Where citation mode's entries go, and in what format: standard output;
// a file written whole and put in place at the end (-o FILE); or a file
// that grows (--update FILE): read first as a known file, then written
// again with its own bytes as they were and the new entries added in its
// own format, and put in place at the end only if an entry was added.
// The format follows the file (formats' destination format): an --update
// file's content, else the file's extension, else --format, else BibTeX.
// A file is put in place whole or not at all (io's replacement file), and
// an --update file is locked against other runs from before it is read
// until it is in place (io's update lock).
// Relies on the format table, the known folder and the io folder.
#pragma once

#include "base/result.hpp"
#include "driver/command_line.hpp"
#include "entry_output.hpp"
#include "io/replacement_file.hpp"
#include "io/update_lock.hpp"
#include "known/known_file.hpp"

#include <functional>
#include <memory>
#include <string>

namespace feedbib {

class EntryDestination {
public:
    // On success, the destination, ready for the first entry (the
    // format's opening written, where it has one and the output is new);
    // the entries of an --update file were given to `takeKnown` first. On
    // failure, of kind usage, before any feed is loaded: an --update file
    // that cannot be read or parsed (as for --known: "refs.bib:12: syntax
    // error ..."), a --format that contradicts the file's content or
    // extension ("refs.json: holds CSL JSON; --format ris asks for RIS"),
    // or a file whose temporary file cannot be made beside it or its lock
    // file ("cannot write none/refs.bib: No such file or directory"); of
    // another kind: an --update file that another run holds for longer
    // than the timeout, or that is not a regular file, or standard output
    // that cannot be written (no message when its reader has gone).
    static Result<std::unique_ptr<EntryDestination>> open(
        const CommandLine& line, io::Output& standardOutput,
        const std::function<void(const known::KnownFile&)>& takeKnown);

    ~EntryDestination();

    // Writes the entry; raises what the output raises.
    void write(const record::Citation& citation, std::string_view key);

    // Ends the output and puts a file in place: the format's closing
    // written, an -o file renamed over the old one, an --update file too
    // when an entry was added (when none was, it is left untouched) and
    // the file is still the one that was read (else "refs.bib changed
    // while feedbib ran; ..."). On failure, why (a file is then as it
    // was); raises what standard output raises.
    Status finish();

    bool failed() const { return entries_->failed(); }
    bool readerGone() const { return entries_->readerGone(); }

private:
    class Growing;
    struct ReadVersion;
    EntryDestination() = default;

    std::unique_ptr<io::UpdateLock> lock_;  // of the --update file; released last, once it is in place
    std::unique_ptr<io::ReplacementFile> file_;
    std::unique_ptr<Growing> growing_;  // --update: the old bytes around the new entries
    std::unique_ptr<EntryOutput> entries_;
    bool wholeOutput_ = true;  // opened and closed by the writer (not a file that grows)
    std::string updatePath_;
    std::unique_ptr<ReadVersion> readVersion_;  // of the --update file, when it was read
    std::size_t written_ = 0;
};

}  // namespace feedbib
