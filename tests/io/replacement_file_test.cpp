/*
 * Checks that ReplacementFile swaps in a file's new content in one step. The tests follow one
 * order: create for a path, write in pieces, then commit or drop the object, and look at the
 * folder after each stage. Until the commit the old bytes must be readable, and after a commit or
 * an abandonment no helper file may remain. The other tests cover permissions, symbolic links and
 * paths that create must refuse.
 */
#include "io/replacement_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace feedbib::io {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own, made by the constructor and removed with its content by the
// destructor, so whatever others() lists was made by that test.
class ReplacementFileTest : public testing::Test {
protected:
    ReplacementFileTest() {
        // mkdtemp writes the chosen name over the six X's in place, so this must be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/feedbib-replacement-XXXXXX";
        dir = ::mkdtemp(name);
    }
    ~ReplacementFileTest() override { fs::remove_all(dir); }

    static void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The files in the folder, but the ones named.
    std::vector<std::string> others(std::initializer_list<std::string> known) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) names.push_back(name);
        }
        return names;
    }
    static mode_t modeOf(const std::string& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so
        // the result can be compared with a plain 0640.
        return status.st_mode & 07777;
    }

    std::string dir;
};

TEST_F(ReplacementFileTest, ReplacesTheFileWholeOnlyAtTheCommit) {
    const std::string path = dir + "/refs.bib";
    put(path, "old\n");
    ::chmod(path.c_str(), 0640);
    Result<std::unique_ptr<ReplacementFile>> file = ReplacementFile::create(path);
    ASSERT_TRUE(file.ok()) << file.message();
    (*file)->write("new ");
    (*file)->write("bytes\n");
    // Until the commit the file is the old one, and the new bytes wait in
    // a hidden file beside it.
    EXPECT_EQ(read(path), "old\n");
    std::vector<std::string> waiting = others({"refs.bib"});
    ASSERT_EQ(waiting.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the end of the name is left open.
    EXPECT_EQ(waiting[0].rfind(".refs.bib.feedbib-", 0), 0u) << waiting[0];
    ASSERT_TRUE((*file)->commit().ok());
    EXPECT_EQ(read(path), "new bytes\n");
    // The mode given to the old file before create must pass to the file that takes its place.
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_TRUE(others({"refs.bib"}).empty());
}

TEST_F(ReplacementFileTest, AnAbandonedFileLeavesTheOldOneAsItWas) {
    const std::string path = dir + "/refs.bib";
    put(path, "old\n");
    {
        // The inner scope ends the object's life before the folder is looked at, so the destructor
        // alone must do the clearing up.
        Result<std::unique_ptr<ReplacementFile>> file = ReplacementFile::create(path);
        ASSERT_TRUE(file.ok()) << file.message();
        (*file)->write("half an entr");
        // Destroyed without a commit, as when the run ends on a failure.
    }
    EXPECT_EQ(read(path), "old\n");
    EXPECT_TRUE(others({"refs.bib"}).empty());
    // The second round calls abandon() while the object is still alive, so here the clearing up
    // cannot come from the destructor.
    Result<std::unique_ptr<ReplacementFile>> file = ReplacementFile::create(path);
    ASSERT_TRUE(file.ok());
    (*file)->write("x");
    (*file)->abandon();
    EXPECT_EQ(read(path), "old\n");
    EXPECT_TRUE(others({"refs.bib"}).empty());
}

TEST_F(ReplacementFileTest, ANewFileTakesTheUmasksBits) {
    const std::string path = dir + "/new.bib";
    // A new file starts from 0666, and a mask of 027 leaves 0640. The mask belongs to the whole
    // process, so it is put back before any assertion can leave the test. The commit comes after
    // that, so the mask in force during create is the one that counts.
    mode_t before = ::umask(027);
    Result<std::unique_ptr<ReplacementFile>> file = ReplacementFile::create(path);
    ::umask(before);
    ASSERT_TRUE(file.ok()) << file.message();
    (*file)->write("entries\n");
    ASSERT_TRUE((*file)->commit().ok());
    EXPECT_EQ(read(path), "entries\n");
    EXPECT_EQ(modeOf(path), 0640u);
}

TEST_F(ReplacementFileTest, WritesThroughASymbolicLink) {
    fs::create_directory(dir + "/real");
    const std::string target = dir + "/real/refs.bib";
    const std::string link = dir + "/refs.bib";
    put(target, "old\n");
    // A relative link target is resolved from the folder that holds the link, not from the current
    // directory of the process.
    fs::create_symlink("real/refs.bib", link);
    Result<std::unique_ptr<ReplacementFile>> file = ReplacementFile::create(link);
    ASSERT_TRUE(file.ok()) << file.message();
    (*file)->write("new\n");
    ASSERT_TRUE((*file)->commit().ok());
    // Renaming a new file over the link's own path would turn the link into a regular file and
    // leave the target with its old bytes.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(target), "new\n");
    EXPECT_TRUE(others({"refs.bib", "real"}).empty());
    // A link whose file does not exist yet makes it.
    const std::string dangling = dir + "/later.bib";
    fs::create_symlink("real/later.bib", dangling);
    file = ReplacementFile::create(dangling);
    ASSERT_TRUE(file.ok()) << file.message();
    (*file)->write("first\n");
    ASSERT_TRUE((*file)->commit().ok());
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(read(dir + "/real/later.bib"), "first\n");
}

TEST_F(ReplacementFileTest, RefusesWhatItCannotReplace) {
    // The first two paths exist but are no regular files. In the third the parent folder is
    // missing, which gives the system's error text; a missing file in an existing folder is no
    // failure.
    const std::pair<std::string, std::string> cases[] = {
        {dir, "cannot write " + dir + ": not a regular file"},
        {"/dev/null", "cannot write /dev/null: not a regular file"},
        {dir + "/missing/refs.bib", "cannot write " + dir + "/missing/refs.bib: No such file or directory"},
    };
    for (const auto& [path, message] : cases) {
        Result<std::unique_ptr<ReplacementFile>> file = ReplacementFile::create(path);
        ASSERT_FALSE(file.ok()) << path;
        EXPECT_EQ(file.message(), message);
    }
}

}  // namespace
}  // namespace feedbib::io
