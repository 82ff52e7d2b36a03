// The safety bound around every reading of markup by gumbo: gumbo fails
// assertions, and so aborts the process, on some MathML and SVG content in
// the insertion modes of tables and of select elements. Markup that holds
// such content and one of the elements that lead to those modes is read in
// a child process (isolated_call.hpp), one for all such markup of the
// reading, and read again without its foreign elements if the child dies.
// Relies on isolated_call; knows nothing of what the reading gives.
#pragma once

#include "isolated_call.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace feedbib::html {

using MarkupReading = std::function<std::optional<std::string>(std::string_view html)>;

class ForeignContentGuard {
public:
    explicit ForeignContentGuard(MarkupReading read) : read_(read), worker_(std::move(read)) {}

    // What the reading gives for the markup: read here when the markup
    // cannot take gumbo where it fails; otherwise in the child process,
    // then, if the child does not finish, there again with the MathML and
    // SVG elements as plain spans. Nothing when the reading gives nothing
    // or no child finishes.
    std::optional<std::string> read(std::string_view html);

    // True when the markup can take gumbo where it fails, and read() reads
    // it in the child.
    static bool needsChild(std::string_view html);

    // What read() gives for markup that needsChild(): the reading in the
    // child, then again without foreign elements if the child dies.
    std::optional<std::string> readInChild(std::string_view html);

private:
    MarkupReading read_;
    // The child serves one call at a time; readings in several threads
    // take their turns.
    std::mutex workerMutex_;
    IsolatedWorker worker_;
};

}  // namespace feedbib::html
