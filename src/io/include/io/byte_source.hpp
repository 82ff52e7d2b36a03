// Where the bytes of a document come from, so that they can be read more
// than once: a regular local file is opened anew for every reading; any
// other source (a pipe, standard input, a download) is held in memory once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::platform {

// One reading of the bytes, from the start, in blocks.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Up to `size` bytes into `buffer`; 0 at the end. Raises PlatformError.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

class ByteSource {
public:
    // The bytes of a local file; raises PlatformError when it cannot be
    // opened or read. A file that is not a regular file is read whole now.
    static ByteSource fromFile(const std::string& path);
    static ByteSource fromBytes(std::string bytes);
    // Bytes received in pieces, kept as they came so that holding them
    // never needs a second copy.
    static ByteSource fromChunks(std::vector<std::string> chunks);

    std::unique_ptr<ByteStream> open() const;
    // The number of bytes held in memory; 0 for a regular file.
    std::size_t bytesHeld() const;

private:
    std::string path_;
    std::shared_ptr<const std::vector<std::string>> chunks_;
};

}  // namespace feedbib::platform
