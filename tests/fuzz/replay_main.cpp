// Replays saved inputs through a fuzz target without libFuzzer: every file
// in the directories (or the files) named on the command line is passed to
// LLVMFuzzerTestOneInput once, each in a child process, since a violated
// property aborts. Every input that fails is named, and the program fails
// when any did.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// True when the target went through the input without a report.
bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return false;
    }
    if (child == 0) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        // A target may have no saved crash inputs yet.
        if (!std::filesystem::exists(path)) continue;
        if (!std::filesystem::is_directory(path)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::filesystem::path> inDirectory;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.is_regular_file()) inDirectory.push_back(entry.path());
        std::sort(inDirectory.begin(), inDirectory.end());
        files.insert(files.end(), inDirectory.begin(), inDirectory.end());
    }
    std::vector<std::string> failed;
    for (const auto& file : files)
        if (!replay(file)) failed.push_back(file.string());
    std::printf("%zu inputs replayed, %zu failed\n", files.size(), failed.size());
    for (const std::string& file : failed) std::printf("FAILED: %s\n", file.c_str());
    return files.empty() || !failed.empty() ? 1 : 0;
}
