// A local file read whole into memory, for the files a user keeps (their
// bibliographies), bounded by --max-size. Relies on the byte sources of
// this folder.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <string>

namespace feedbib::io {

// On success, every byte of the file. On failure, why, naming it as
// `path`: "cannot open refs.bib: No such file or directory", "refs.bib is
// larger than 1G (--max-size)".
Result<std::string> readWholeFile(const std::string& path, std::uint64_t maxSize);

}  // namespace feedbib::io
