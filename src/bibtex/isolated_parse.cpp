#include "isolated_parse.hpp"

#include "entry_reading.hpp"

#include "base/system_call.hpp"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace feedbib::bibtex {

namespace {

// The most of btparse's messages kept: the first lines are the ones told.
constexpr std::size_t messageLimit = 64 * 1024;
// A child that takes longer than this is stopped: no .bib file a person
// keeps needs a tenth of it.
constexpr unsigned childSeconds = 120;

// The child's report travels as records: a tag byte, a 4-byte length, the
// bytes.
enum Tag : char {
    keyTag = 'k',
    doiTag = 'd',
    urlTag = 'u',
    biblatexTag = 'b',
    bibtexTag = 't',
    lineTag = 'l',
    errorTag = 'e',
    endTag = 'z',
};

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = retryOnInterrupt([&] { return ::write(fd, data, size); });
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

class RecordWriter {
public:
    explicit RecordWriter(int fd) : fd_(fd) {}
    void add(Tag tag, std::string_view bytes) {
        auto size = static_cast<std::uint32_t>(bytes.size());
        buffer_ += static_cast<char>(tag);
        buffer_.append(reinterpret_cast<const char*>(&size), sizeof size);
        buffer_ += bytes;
    }
    void add(Tag tag, int number) { add(tag, std::to_string(number)); }
    bool flush() {
        bool ok = writeAll(fd_, buffer_.data(), buffer_.size());
        buffer_.clear();
        return ok;
    }

private:
    int fd_;
    std::string buffer_;
};

// Sends what the parse finds to the parent. Every entry read is sent at
// once, so that should btparse end the process on the next one, the
// parent knows where that one starts.
class RecordSink : public EntrySink {
public:
    explicit RecordSink(int out) : records_(out) {}
    void key(std::string_view key) override { records_.add(keyTag, key); }
    void doi(std::string_view doi) override { records_.add(doiTag, doi); }
    void url(std::string_view url) override { records_.add(urlTag, url); }
    void dialect(bool biblatex) override { records_.add(biblatex ? biblatexTag : bibtexTag, ""); }
    void entryRead(int line) override {
        records_.add(lineTag, line);
        records_.flush();
    }
    void seriousError(int line) override {
        records_.add(errorTag, line);
        records_.flush();
    }
    bool finish() {
        records_.add(endTag, "");
        return records_.flush();
    }

private:
    RecordWriter records_;
};

// The body of the child: parses every entry and reports what it holds.
[[noreturn]] void runChild(std::string_view text, int out, int messages) {
    ::dup2(messages, STDERR_FILENO);
    ::alarm(childSeconds);
    RecordSink sink(out);
    bool ok = parseEntriesHere(text, sink);
    bool written = !ok || sink.finish();
    std::fflush(stderr);
    ::_exit(written ? 0 : 1);
}

void readRecords(std::string_view bytes, ParseReport& report) {
    std::size_t pos = 0;
    while (pos + 5 <= bytes.size()) {
        char tag = bytes[pos];
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + pos + 1, sizeof size);
        pos += 5;
        if (size > bytes.size() - pos) return;
        std::string value(bytes.substr(pos, size));
        pos += size;
        switch (tag) {
            case keyTag: report.keys.push_back(std::move(value)); break;
            case doiTag: report.dois.push_back(std::move(value)); break;
            case urlTag: report.urls.push_back(std::move(value)); break;
            case biblatexTag: ++report.biblatexEntries; break;
            case bibtexTag: ++report.bibtexEntries; break;
            case lineTag: report.lastEntryLine = std::atoi(value.c_str()); break;
            case errorTag:
                report.finished = true;
                report.parsed = false;
                report.errorLine = std::atoi(value.c_str());
                return;
            case endTag:
                report.finished = true;
                report.parsed = true;
                return;
            default: return;
        }
    }
}

std::string readMessages(int fd) {
    std::string messages(messageLimit, '\0');
    std::size_t got = 0;
    while (got < messageLimit) {
        ssize_t n = retryOnInterrupt([&] { return ::pread(fd, messages.data() + got, messageLimit - got, static_cast<off_t>(got)); });
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    messages.resize(got);
    return messages;
}

std::string describeEnding(int status) {
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        if (signal == SIGALRM) return "took too long";
        const char* name = ::strsignal(signal);
        return std::string("ended by a signal (") + (name ? name : std::to_string(signal)) + ")";
    }
    if (WIFEXITED(status)) return "stopped with status " + std::to_string(WEXITSTATUS(status));
    return "stopped";
}

}  // namespace

ParseReport parseInChild(std::string_view text) {
    ParseReport report;
    int messages = ::memfd_create("btparse-messages", MFD_CLOEXEC);
    if (messages < 0) {
        report.ending = "could not be started";
        return report;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ::close(messages);
        report.ending = "could not be started";
        return report;
    }
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::close(messages);
        report.ending = "could not be started";
        return report;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        runChild(text, pipeEnds[1], messages);
    }
    ::close(pipeEnds[1]);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = retryOnInterrupt([&] { return ::read(pipeEnds[0], buffer, sizeof buffer); });
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    retryOnInterrupt([&] { return ::waitpid(child, &status, 0); });
    report.messages = readMessages(messages);
    ::close(messages);
    readRecords(bytes, report);
    // A child that reported the end of the text or a serious error has
    // said all there is, even if btparse went on to end it badly.
    if (!report.finished) report.ending = describeEnding(status);
    return report;
}

}  // namespace feedbib::bibtex
