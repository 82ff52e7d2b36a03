// Owners for what btparse hands out: the library's set-up, an entry's
// syntax tree, the text of a value and a stream over text in memory, each
// released on every way out. btparse's global state allows one text at a
// time.
// Relies on btparse and the C library's fmemopen.
#pragma once

#include <btparse.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace feedbib::bibtex {

// bt_initialize on construction, bt_cleanup on destruction.
class BtparseSession {
public:
    BtparseSession() { bt_initialize(); }
    ~BtparseSession() { bt_cleanup(); }
    BtparseSession(const BtparseSession&) = delete;
    BtparseSession& operator=(const BtparseSession&) = delete;
};

struct AstDeleter {
    void operator()(AST* ast) const { bt_free_ast(ast); }
};
using AstPointer = std::unique_ptr<AST, AstDeleter>;

// bt_get_text gives a value's text in memory of its own, from malloc.
struct TextDeleter {
    void operator()(char* text) const { std::free(text); }
};
using TextPointer = std::unique_ptr<char, TextDeleter>;

struct FileDeleter {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileDeleter>;

// A read stream over the text, which must outlive it; null for an empty
// text or when none can be made.
inline FilePointer streamOver(std::string_view text) {
    if (text.empty()) return nullptr;
    return FilePointer(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

}  // namespace feedbib::bibtex
