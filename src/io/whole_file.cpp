/*
 * Reads a whole file into one string through a ByteStream, in pieces of up to 64 KiB, and returns
 * the first failure met on the way.
 */
#include "io/whole_file.hpp"

#include "io/byte_source.hpp"

namespace feedbib::io {

Result<std::string> readWholeFile(const std::string& path, std::uint64_t maxSize) {
    Result<ByteSource> source = ByteSource::fromFile(path, maxSize);
    if (!source) return source.failure();
    Result<std::unique_ptr<ByteStream>> stream = source->open();
    if (!stream) return stream.failure();
    std::string text;
    char buffer[65536];
    for (;;) {
        Result<std::size_t> n = (*stream)->read(buffer, sizeof buffer);
        if (!n) return n.failure();
        // A read of no bytes is the end, so an empty stream gives an empty string.
        if (*n == 0) break;
        text.append(buffer, *n);
    }
    return text;
}

}  // namespace feedbib::io
