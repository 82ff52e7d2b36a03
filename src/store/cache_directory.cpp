#include "store/cache_directory.hpp"

#include <cstdlib>

namespace feedbib::store {
namespace {

// The variable's value when it is an absolute path; empty otherwise.
std::string absoluteFolder(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/') return {};
    std::string folder = value;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// `base` and `name` with one slash between them.
std::string under(const std::string& base, const char* name) {
    return base == "/" ? "/" + std::string(name) : base + "/" + name;
}

}  // namespace

std::string defaultCacheDirectory() {
    std::string cache = absoluteFolder("XDG_CACHE_HOME");
    if (!cache.empty()) return under(cache, "feedbib");
    std::string home = absoluteFolder("HOME");
    if (!home.empty()) return under(under(home, ".cache"), "feedbib");
    return {};
}

}  // namespace feedbib::store
