/*
 * Checks the collectors that gather a download piece by piece and hand it on as a source that can
 * be opened more than once. SpoolingCollector keeps bytes in memory up to its own limit or a
 * shared MemoryBudget and moves them to a temporary file beyond that; take() then gives the source
 * or the first failure. TemporaryDirectory and FileSizeLimit change process-wide state, TMPDIR and
 * the file size limit, and put it back when they end. The last tests cover MemoryBudget and
 * ChunkCollector by themselves.
 */
#include "io/spooling_collector.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace feedbib::io {
namespace {

// Every byte a source gives, read through one stream in reads of `step`.
std::string readAll(const ByteSource& source, std::size_t step = 4096) {
    Result<std::unique_ptr<ByteStream>> stream = source.open();
    EXPECT_TRUE(stream.ok());
    if (!stream) return {};
    std::string bytes;
    std::string buffer(step, '\0');
    for (;;) {
        Result<std::size_t> n = (*stream)->read(buffer.data(), buffer.size());
        EXPECT_TRUE(n.ok());
        if (!n || *n == 0) return bytes;
        bytes.append(buffer.data(), *n);
    }
}

// Bytes in which every position differs from its neighbours, so that a
// block read twice or skipped shows.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    // Each step adds 7919, which is 239 modulo 256, so neighbours differ. The part i / 251 adds
    // one more every 251 bytes; without it the pattern would repeat every 256 bytes, and a lost
    // block of 4096 would go unseen.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) % 256);
    return bytes;
}

// Limits the size of the files this process writes, with SIGXFSZ ignored
// so that a write past the limit fails with EFBIG; the limit and the
// handler are put back by restore() or at the end of the object's life.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // On this return nothing has been changed and set_ stays false, so ok() reports it and
        // restore() does nothing.
        if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // The copy keeps the hard limit and only the soft one is lowered, because a process
        // without privileges can raise its soft limit again but not its hard one.
        rlimit small = previous_;
        small.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
        // restore() does nothing while set_ is false, so the handler has to be put back here.
        if (!set_) std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would put the limit and the handler back a second time, perhaps after another object
    // had changed them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { restore(); }

    bool ok() const { return set_; }
    void restore() {
        // The flag lets a test call restore() early and the destructor call it again without
        // effect.
        if (!set_) return;
        // The limit goes back before the handler. In the other order a write in between could meet
        // the small limit with the default action, which ends the process.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, oldHandler_);
        set_ = false;
    }

private:
    rlimit previous_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool set_ = false;
};

// Puts TMPDIR at a fresh directory for the life of the object.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = testing::TempDir() + "spool-test-XXXXXX";
        path = mkdtemp(pattern.data());
        const char* old = std::getenv("TMPDIR");
        // The value is copied before setenv runs, since the pointer from getenv may not outlive a
        // change of the variable. hadPrevious_ tells an empty TMPDIR from one that was not set.
        if (old != nullptr) previous_ = old;
        hadPrevious_ = old != nullptr;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TemporaryDirectory() {
        if (hadPrevious_)
            setenv("TMPDIR", previous_.c_str(), 1);
        else
            unsetenv("TMPDIR");
        // With an error code remove_all reports a file system error without throwing, which
        // matters in a destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    // A default-constructed directory_iterator is the end iterator, so equality means that the
    // directory has no entry, hidden ones included.
    bool isEmpty() const { return std::filesystem::directory_iterator(path) == std::filesystem::directory_iterator(); }
    std::string path;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

// Stops at the first append that fails and returns its status. The last piece may be shorter:
// 300000 bytes in pieces of 16384 are 18 full pieces and one of 5088.
Status appendInPieces(SpoolingCollector& collector, const std::string& bytes, std::size_t piece) {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        Status kept = collector.append(bytes.data() + at, std::min(piece, bytes.size() - at));
        if (!kept) return kept;
    }
    return Status::success();
}

TEST(SpoolingCollector, KeepsBytesWithinTheLimitInMemory) {
    TemporaryDirectory tmp;
    SpoolingCollector collector("the download", 1 << 20);
    const std::string bytes = patterned(300000);
    ASSERT_TRUE(appendInPieces(collector, bytes, 16384).ok());
    EXPECT_FALSE(collector.isSpooled());
    EXPECT_EQ(collector.size(), bytes.size());
    Result<ByteSource> source = collector.take();
    ASSERT_TRUE(source.ok());
    EXPECT_FALSE(source->isSpooled());
    EXPECT_EQ(readAll(*source), bytes);
    EXPECT_TRUE(tmp.isEmpty());
}

TEST(SpoolingCollector, SpoolsPastTheLimitAndEveryStreamReadsAllTheBytes) {
    TemporaryDirectory tmp;
    SpoolingCollector collector("the download", 100000);
    // This makes 3158073 bytes. In pieces of 9999 the tenth append brings the total to 99990,
    // still within the limit, and the eleventh to 109989, which is past it.
    const std::string bytes = patterned(3 * (1 << 20) + 12345);
    ASSERT_TRUE(appendInPieces(collector, bytes, 9999).ok());
    EXPECT_TRUE(collector.isSpooled());
    Result<ByteSource> source = collector.take();
    ASSERT_TRUE(source.ok());
    EXPECT_TRUE(source->isSpooled());
    // Two readings, as the check and the reading pass of a document make,
    // with different read sizes.
    EXPECT_EQ(readAll(*source, 4096), bytes);
    EXPECT_EQ(readAll(*source, 1 << 20), bytes);
    // Two streams at once, each at its own place.
    Result<std::unique_ptr<ByteStream>> one = source->open();
    Result<std::unique_ptr<ByteStream>> other = source->open();
    ASSERT_TRUE(one.ok() && other.ok());
    std::string fromOne, fromOther;
    char buffer[7000];
    // The reads of 7000 and 3000 bytes put the streams at different places, so a shared file
    // position would mix up their bytes. The first stream ends sooner and then gives 0 each time;
    // the loop runs until both give 0. One buffer is enough because its bytes are appended before
    // the next read.
    for (bool more = true; more;) {
        Result<std::size_t> a = (*one)->read(buffer, 7000);
        ASSERT_TRUE(a.ok());
        fromOne.append(buffer, *a);
        Result<std::size_t> b = (*other)->read(buffer, 3000);
        ASSERT_TRUE(b.ok());
        fromOther.append(buffer, *b);
        more = *a > 0 || *b > 0;
    }
    EXPECT_EQ(fromOne, bytes);
    EXPECT_EQ(fromOther, bytes);
    // The file has no name: nothing is left to remove.
    EXPECT_TRUE(tmp.isEmpty());
}

TEST(SpoolingCollector, ABlockBoundaryOrTheLimitItselfLosesNoByte) {
    TemporaryDirectory tmp;
    // A size of 1000 is the limit itself and stays in memory, and 1001 is the first that spools.
    // The others lie on 262144, one past it, and one past its double.
    for (std::size_t size :
         {std::size_t{1000}, std::size_t{1001}, std::size_t{262144}, std::size_t{262145}, std::size_t{524289}}) {
        SpoolingCollector collector("the download", 1000);
        const std::string bytes = patterned(size);
        ASSERT_TRUE(appendInPieces(collector, bytes, 1000).ok());
        EXPECT_EQ(collector.isSpooled(), size > 1000) << size;
        Result<ByteSource> source = collector.take();
        ASSERT_TRUE(source.ok());
        EXPECT_EQ(readAll(*source), bytes) << size;
    }
}

TEST(SpoolingCollector, NothingAppendedGivesAnEmptySource) {
    SpoolingCollector collector("the download");
    Result<ByteSource> source = collector.take();
    ASSERT_TRUE(source.ok());
    EXPECT_EQ(readAll(*source), "");
}

TEST(SpoolingCollector, CollectorsSharingABudgetSpoolOnceItIsSpentAndGetItBackWithTheBytes) {
    TemporaryDirectory tmp;
    // The first collector takes 60000 and leaves 40000. The second needs 60000 too, so it runs out
    // of budget partway, although its own limit of 1 MiB is far off.
    auto budget = std::make_shared<MemoryBudget>(100000);
    const std::string bytes = patterned(60000);
    std::optional<ByteSource> first;
    {
        SpoolingCollector collector("the download", 1 << 20, budget);
        ASSERT_TRUE(appendInPieces(collector, bytes, 1000).ok());
        EXPECT_FALSE(collector.isSpooled());
        EXPECT_EQ(budget->left(), 40000u);
        Result<ByteSource> source = collector.take();
        ASSERT_TRUE(source.ok());
        // The source is moved out of the block so that it outlives its collector, which shows that
        // the share of the budget goes with the bytes.
        first = std::move(*source);
    }
    // The first source still holds its bytes, and its share with them.
    EXPECT_EQ(budget->left(), 40000u);
    {
        SpoolingCollector collector("the download", 1 << 20, budget);
        ASSERT_TRUE(appendInPieces(collector, bytes, 1000).ok());
        EXPECT_TRUE(collector.isSpooled());
        // What it held before it spooled is given back at once.
        EXPECT_EQ(budget->left(), 40000u);
        Result<ByteSource> source = collector.take();
        ASSERT_TRUE(source.ok());
        EXPECT_EQ(readAll(*source), bytes);
    }
    EXPECT_EQ(readAll(*first), bytes);
    // Destroying the source returns its 60000 bytes, which brings the budget back from 40000 to
    // 100000.
    first.reset();
    EXPECT_EQ(budget->left(), 100000u);
    {
        // A collector dropped before its bytes are taken gives them back.
        SpoolingCollector collector("the download", 1 << 20, budget);
        ASSERT_TRUE(appendInPieces(collector, bytes, 1000).ok());
        EXPECT_EQ(budget->left(), 40000u);
    }
    EXPECT_EQ(budget->left(), 100000u);
}

TEST(SpoolingCollector, ATemporaryDirectoryThatIsNotThereIsAFailure) {
    TemporaryDirectory tmp;
    setenv("TMPDIR", (tmp.path + "/not-there").c_str(), 1);
    SpoolingCollector collector("standard input", 10);
    // These 16 bytes are more than the limit of 10, so the very first append needs the temporary
    // file and meets the missing directory.
    Status kept = collector.append("0123456789abcdef", 16);
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(kept.message(), "cannot create a temporary file for standard input: No such file or directory");
    // The failure stays.
    EXPECT_EQ(collector.append("x", 1).message(), kept.message());
    // After a failed append the take must fail with the same message instead of giving a source
    // that lacks bytes.
    Result<ByteSource> source = collector.take();
    ASSERT_FALSE(source.ok());
    EXPECT_EQ(source.message(), kept.message());
}

TEST(SpoolingCollector, AFileThatCannotGrowIsAFailureThatNamesWhy) {
    TemporaryDirectory tmp;
    // Files of this process may grow to 64 KiB.
    FileSizeLimit limit(1 << 16);
    ASSERT_TRUE(limit.ok());

    SpoolingCollector collector("the download", 1000);
    Status kept = appendInPieces(collector, patterned(1 << 20), 4096);
    // The results are only gathered here and checked once the limit is lifted, so that what the
    // test program writes when a check fails is not cut off by it.
    Result<ByteSource> source = collector.take();

    limit.restore();
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(kept.message(), "cannot write a temporary file for the download: File too large");
    ASSERT_FALSE(source.ok());
    EXPECT_EQ(source.message(), kept.message());
}

TEST(SpoolingCollector, TheLastBytesThatCannotBeWrittenFailTheTake) {
    TemporaryDirectory tmp;
    // The limit lies between the 4000 bytes written early and the 8000 of the whole, so the first
    // write fits and the later one fails.
    FileSizeLimit limit(5000);
    ASSERT_TRUE(limit.ok());

    // The first 4000 bytes reach the file when it is made; the rest wait
    // in the write block until the take.
    SpoolingCollector collector("the download", 4000);
    Status kept = appendInPieces(collector, patterned(8000), 4000);
    Result<ByteSource> source = collector.take();

    limit.restore();
    // The appends themselves succeed, so a caller that checked only them would miss the loss; the
    // take has to report it.
    EXPECT_TRUE(kept.ok());
    ASSERT_FALSE(source.ok());
    EXPECT_EQ(source.message(), "cannot write a temporary file for the download: File too large");
}

TEST(MemoryBudget, TakesOnlyWhatIsLeft) {
    MemoryBudget budget(10);
    EXPECT_TRUE(budget.tryTake(4));
    // A request is granted whole or not at all: 7 is more than the 6 left, so nothing is taken,
    // while a request for exactly 6 is granted.
    EXPECT_FALSE(budget.tryTake(7));
    EXPECT_EQ(budget.left(), 6u);
    EXPECT_TRUE(budget.tryTake(6));
    EXPECT_FALSE(budget.tryTake(1));
    budget.giveBack(10);
    EXPECT_EQ(budget.left(), 10u);
}

TEST(ChunkCollector, KeepsTheBytesInOrderAcrossChunks) {
    ChunkCollector collector;
    // The 77 bytes beyond three chunk sizes make a fourth chunk necessary, since none may hold
    // more than chunkSize.
    const std::string bytes = patterned(3 * ChunkCollector::chunkSize + 77);
    for (std::size_t at = 0; at < bytes.size(); at += 100003)
        collector.append(bytes.data() + at, std::min<std::size_t>(100003, bytes.size() - at));
    EXPECT_EQ(collector.size(), bytes.size());
    std::vector<std::string> chunks = collector.takeChunks();
    std::string joined;
    for (const std::string& chunk : chunks) {
        EXPECT_LE(chunk.size(), ChunkCollector::chunkSize);
        joined += chunk;
    }
    EXPECT_EQ(joined, bytes);
    // Taking the chunks also empties the collector, so its size starts again from 0.
    EXPECT_EQ(collector.size(), 0u);
}

TEST(ChunkCollector, ASmallDocumentTakesASmallChunk) {
    ChunkCollector collector;
    collector.append("<rss/>", 6);
    std::vector<std::string> chunks = collector.takeChunks();
    ASSERT_EQ(chunks.size(), 1u);
    // The capacity is compared, not the size, because the point is the memory reserved for six
    // bytes.
    EXPECT_LT(chunks[0].capacity(), ChunkCollector::chunkSize);
}

}  // namespace
}  // namespace feedbib::io
