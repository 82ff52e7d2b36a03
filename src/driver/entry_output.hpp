// Citation mode's entries on their way out: each citation written by the
// writer of the format asked for, whole, as one write to the output, with
// what the format opens and closes an output with around them. It
// remembers that a write failed, and whether because the reader went away
// (a closed pipe), so that the run tells a failure of its output from a
// failure of a feed. Relies on the writers and the io folder.
#pragma once

#include "io/output.hpp"
#include "record/citation.hpp"
#include "writers/citation_writer.hpp"

#include <memory>
#include <string_view>

namespace feedbib {

class EntryOutput {
public:
    EntryOutput(io::Output& out, std::unique_ptr<writers::CitationWriter> writer);

    // Each raises what the output's write raises.
    void open();
    void write(const record::Citation& citation, std::string_view key);
    void close();

    bool failed() const { return failed_; }
    bool readerGone() const { return readerGone_; }

private:
    void write(std::string_view text);

    io::Output& out_;
    std::unique_ptr<writers::CitationWriter> writer_;
    bool failed_ = false;
    bool readerGone_ = false;
};

}  // namespace feedbib
