// gzip bodies for test servers, made with zlib: a text compressed whole,
// and a run of zero bytes compressed without ever being held whole.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// `size` bytes made of `piece` repeated (the last copy cut short),
// gzip-compressed as one stream.
inline std::string gzipRepeated(std::string_view piece, std::size_t size) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    char buffer[1 << 16];
    for (std::size_t left = size;;) {
        const std::size_t n = std::min(left, piece.size());
        left -= n;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(n);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
        if (left == 0) break;
    }
    deflateEnd(&stream);
    return out;
}

inline std::string gzipCompressed(std::string_view data) { return gzipRepeated(data, data.size()); }

// `size` zero bytes, gzip-compressed.
inline std::string gzipZeros(std::size_t size) { return gzipRepeated(std::string(1 << 20, '\0'), size); }
