/*
 * Passes opening, entries and closing through one private write, which skips empty text and
 * records a failure before rethrowing it, so the flags can be read once the exception is caught.
 */
#include "entry_output.hpp"

namespace feedbib {

EntryOutput::EntryOutput(io::Output& out, std::unique_ptr<writers::CitationWriter> writer)
    : out_(out), writer_(std::move(writer)) {}

void EntryOutput::open() { write(writer_->opening()); }

void EntryOutput::write(const record::Citation& citation, std::string_view key) { write(writer_->entry(citation, key)); }

void EntryOutput::close() { write(writer_->closing()); }

void EntryOutput::write(std::string_view text) {
    if (text.empty()) return;
    try {
        out_.write(text);
    } catch (const io::ReaderGone&) {
        // A reader that has gone counts as a failure too.
        failed_ = true;
        readerGone_ = true;
        throw;
    } catch (const std::exception&) {
        failed_ = true;
        throw;
    }
}

}  // namespace feedbib
