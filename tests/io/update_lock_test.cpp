#include "io/update_lock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace feedbib::io {
namespace {

namespace fs = std::filesystem;

class UpdateLockTest : public testing::Test {
protected:
    UpdateLockTest() {
        char name[] = "/tmp/feedbib-update-lock-XXXXXX";
        dir = ::mkdtemp(name);
    }
    ~UpdateLockTest() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(UpdateLockTest, OneHolderAtATimeWhateverPathLeadsToTheFile) {
    const std::string refs = dir + "/refs.bib";
    std::ofstream(refs) << "@misc{a}\n";
    fs::create_symlink("refs.bib", dir + "/link.bib");
    {
        Result<std::unique_ptr<UpdateLock>> held = UpdateLock::acquire(refs, std::chrono::milliseconds(0));
        ASSERT_TRUE(held.ok()) << held.message();
        EXPECT_TRUE(fs::is_regular_file(dir + "/.refs.bib.feedbib-lock"));
        // Another holder, by the file's name or through a link to it, waits
        // and then gives up; each opening of the lock file is a holder of
        // its own, in this process as in another.
        for (const std::string& path : {refs, dir + "/link.bib"}) {
            Result<std::unique_ptr<UpdateLock>> second = UpdateLock::acquire(path, std::chrono::milliseconds(100));
            ASSERT_FALSE(second.ok()) << path;
            EXPECT_EQ(second.message(), path + " is being grown by another run (waited 0 s for it, --timeout)");
        }
        // A holder that waits long enough gets the lock once it is let go.
        std::thread release([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            held->reset();
        });
        Result<std::unique_ptr<UpdateLock>> waited = UpdateLock::acquire(refs, std::chrono::seconds(20));
        release.join();
        EXPECT_TRUE(waited.ok()) << waited.message();
    }
    // Let go, the lock is free, and its file stays.
    EXPECT_TRUE(UpdateLock::acquire(dir + "/link.bib", std::chrono::milliseconds(0)).ok());
    EXPECT_TRUE(fs::is_regular_file(dir + "/.refs.bib.feedbib-lock"));
}

TEST_F(UpdateLockTest, ALockFileThatIsALinkOrNoFileIsRefused) {
    fs::create_symlink("/etc/passwd", dir + "/.linked.bib.feedbib-lock");
    Result<std::unique_ptr<UpdateLock>> linked = UpdateLock::acquire(dir + "/linked.bib", std::chrono::milliseconds(0));
    ASSERT_FALSE(linked.ok());
    EXPECT_EQ(linked.message(), "cannot write " + dir + "/linked.bib: its lock file " + dir +
                                    "/.linked.bib.feedbib-lock is a symbolic link");
    fs::create_directory(dir + "/.folder.bib.feedbib-lock");
    Result<std::unique_ptr<UpdateLock>> folder = UpdateLock::acquire(dir + "/folder.bib", std::chrono::milliseconds(0));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.message().rfind("cannot write " + dir + "/folder.bib: ", 0), 0u) << folder.message();
    // A folder that is not there.
    EXPECT_FALSE(UpdateLock::acquire(dir + "/none/refs.bib", std::chrono::milliseconds(0)).ok());
}

}  // namespace
}  // namespace feedbib::io
