#include "entry_destination.hpp"

#include "io/update_lock.hpp"
#include "io/whole_file.hpp"
#include "formats/destination_format.hpp"
#include "formats/known_text.hpp"
#include "text/text.hpp"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <sys/stat.h>

namespace feedbib {

// The file that grows: on the first write its old bytes up to the point
// where new entries go; at the end the rest of them. A file in Latin-1
// takes its new entries in Latin-1: an entry holding a character that
// Latin-1 has not would make the file neither Latin-1 nor UTF-8, and
// fails the output instead, which leaves the file as it was.
class EntryDestination::Growing final : public io::Output {
public:
    Growing(io::Output& file, std::string head, std::string tail, bool latin1)
        : file_(file), head_(std::move(head)), tail_(std::move(tail)), latin1_(latin1) {}

    void write(std::string_view bytes) override {
        std::string latin1;
        if (latin1_) {
            latin1.reserve(bytes.size());
            for (std::size_t i = 0; i < bytes.size();) {
                text::CodePoint cp = text::decodeAt(bytes, i);
                if (cp.value > 0xFF) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp.value));
                    throw base::PlatformError("the file is in Latin-1, and a new entry holds " + std::string(code) +
                                              ", which Latin-1 has not: save the file as UTF-8 to add it");
                }
                latin1 += static_cast<char>(cp.value);
                i += cp.length;
            }
            bytes = latin1;
        }
        if (!started_) {
            file_.write(head_);
            head_.clear();
            started_ = true;
        }
        file_.write(bytes);
    }

    void end() { file_.write(tail_); }

private:
    io::Output& file_;
    std::string head_;
    std::string tail_;
    bool latin1_;
    bool started_ = false;
};

namespace {

// What tells one version of a file from the next: its file, size and
// modification time; a file that is not there has none.
struct FileVersion {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileVersion& other) const {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileVersion versionOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

}  // namespace

struct EntryDestination::ReadVersion {
    FileVersion version;
};

Result<std::unique_ptr<EntryDestination>> EntryDestination::open(
    const CommandLine& line, io::Output& standardOutput, const std::function<void(const known::KnownFile&)>& takeKnown) {
    std::unique_ptr<EntryDestination> destination(new EntryDestination());
    const std::string& path = line.updateFile.empty() ? line.outputFile : line.updateFile;
    const formats::Format* format = nullptr;
    std::unique_ptr<writers::CitationWriter> writer;
    io::Output* out = &standardOutput;

    if (!line.updateFile.empty()) {
        // No other run grows the file until this one has put it in place:
        // it would read the file before this run's entries are in it.
        Result<std::unique_ptr<io::UpdateLock>> lock =
            io::UpdateLock::acquire(path, std::chrono::seconds(line.timeoutSeconds));
        if (!lock) return Failure{lock.message(), lock.kind()};
        destination->lock_ = std::move(*lock);
        // The file as it is, read as a known file; a missing one is new. A
        // file that is not a regular one (a FIFO, whose opening would wait
        // for a writer) is not read.
        std::string text;
        destination->readVersion_ = std::make_unique<ReadVersion>(ReadVersion{versionOf(path)});
        struct stat status {};
        const bool exists = ::stat(path.c_str(), &status) == 0;
        if (exists && !S_ISREG(status.st_mode))
            return Failure{"cannot write " + path + ": not a regular file", FailureKind::output};
        if (exists || errno != ENOENT) {
            Result<std::string> read = io::readWholeFile(path, line.maxSize);
            if (!read) return Failure{read.message(), FailureKind::usage};
            text = std::move(*read);
        }
        Result<formats::FileContent> known = formats::parseKnownText(text, path, line.format);
        if (!known) return Failure{known.message(), FailureKind::usage};
        // The format follows the file: its content's, else its name's.
        Result<const formats::Format*> chosen = formats::destinationFormat(path, line.format, known->format);
        if (!chosen) return Failure{chosen.message(), FailureKind::usage};
        format = *chosen;
        takeKnown(known->entries);
        known::AppendPoint point = formats::appendPoint(text, *format);
        writer = format->makeWriter({point.afterEntries, point.risLineEnd, line.titleCase});
        std::string head = text.substr(0, point.offset) + point.before;
        std::string tail = point.after;
        if (point.newOutput) {
            head += writer->opening();
            tail += writer->closing();
        }
        tail += text.substr(point.offset);
        destination->wholeOutput_ = false;
        destination->updatePath_ = path;
        Result<std::unique_ptr<io::ReplacementFile>> file = io::ReplacementFile::create(path);
        if (!file) return Failure{file.message(), FailureKind::usage};
        destination->file_ = std::move(*file);
        destination->growing_ = std::make_unique<Growing>(*destination->file_, std::move(head), std::move(tail), known->entries.latin1);
        out = destination->growing_.get();
    } else {
        // A new output: the format --format names, else the file's name's.
        Result<const formats::Format*> chosen = formats::destinationFormat(path, line.format, nullptr);
        if (!chosen) return Failure{chosen.message(), FailureKind::usage};
        format = *chosen;
        writer = format->makeWriter({.titleCase = line.titleCase});
        if (!line.outputFile.empty()) {
            Result<std::unique_ptr<io::ReplacementFile>> file = io::ReplacementFile::create(path);
            if (!file) return Failure{file.message(), FailureKind::usage};
            destination->file_ = std::move(*file);
            out = destination->file_.get();
        }
    }

    destination->entries_ = std::make_unique<EntryOutput>(*out, std::move(writer));
    if (destination->wholeOutput_) {
        try {
            destination->entries_->open();
        } catch (const std::exception& exception) {
            return Failure{destination->entries_->readerGone() ? std::string() : exception.what(), FailureKind::output};
        }
    }
    return destination;
}

EntryDestination::~EntryDestination() = default;

void EntryDestination::write(const record::Citation& citation, std::string_view key) {
    entries_->write(citation, key);
    ++written_;
}

Status EntryDestination::finish() {
    if (wholeOutput_) {
        entries_->close();
    } else if (written_ == 0) {
        // Nothing new: the file stays as it is, to its time stamps.
        file_->abandon();
        return Status::success();
    } else {
        growing_->end();
        // A file changed since it was read (by an editor, another run) is
        // not replaced: what was written into it meanwhile would be lost.
        if (!(versionOf(updatePath_) == readVersion_->version)) {
            file_->abandon();
            return Status::failure(updatePath_ + " changed while feedbib ran; it is left as it is (run again to add the new entries)");
        }
    }
    return file_ ? file_->commit() : Status::success();
}

}  // namespace feedbib
