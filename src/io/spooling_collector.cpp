/*
 * Collects bytes whose total is not known beforehand and hands them on as one ByteSource. append()
 * holds them in memory while the memory limit and the shared budget allow; the first piece that
 * does not fit makes spool() move everything to a temporary file, and later bytes go there in
 * blocks through flush(). take() passes on the chunks, with their share of the budget, or the
 * file. The first failure is kept: what was held is let go, and later calls of append() and take()
 * return its message.
 */
#include "io/spooling_collector.hpp"

#include "spool_file.hpp"

#include <algorithm>
#include <cstring>

namespace feedbib::io {

namespace {

// Writes to the temporary file go in blocks of this size.
constexpr std::size_t writeBlockSize = std::size_t{1} << 16;

// A share of a budget, given back when the bytes it paid for go.
class BudgetShare {
public:
    BudgetShare(std::shared_ptr<MemoryBudget> budget, std::size_t bytes) : budget_(std::move(budget)), bytes_(bytes) {}
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;
    ~BudgetShare() { budget_->giveBack(bytes_); }

private:
    std::shared_ptr<MemoryBudget> budget_;
    std::size_t bytes_;
};

}  // namespace

bool MemoryBudget::tryTake(std::size_t bytes) {
    std::size_t left = left_.load();
    // A failed exchange loads the current value into left, so each round tests what other threads
    // have left over. With 100 bytes left and two callers asking for 60, one gets them; the other
    // then sees 40 and returns false.
    while (left >= bytes)
        if (left_.compare_exchange_weak(left, left - bytes)) return true;
    return false;
}

SpoolingCollector::SpoolingCollector(std::string what, std::size_t memoryLimit, std::shared_ptr<MemoryBudget> budget,
                                     std::uint64_t maxSize)
    : what_(std::move(what)), memoryLimit_(memoryLimit), maxSize_(maxSize), budget_(std::move(budget)) {}

SpoolingCollector::~SpoolingCollector() {
    if (budget_ && budgetTaken_ > 0) budget_->giveBack(budgetTaken_);
}

Status SpoolingCollector::fail(const std::string& what, const std::string& why) {
    return failWith("cannot " + what + " a temporary file for " + what_ + ": " + why);
}

// Keeps the failure and lets go of every byte held, in memory and on disk.
Status SpoolingCollector::failWith(std::string message) {
    failure_ = std::move(message);
    memory_.takeChunks();
    if (budget_) budget_->giveBack(budgetTaken_);
    budgetTaken_ = 0;
    file_.reset();
    block_.reset();
    blockFilled_ = 0;
    return Status::failure(failure_);
}

Status SpoolingCollector::append(const char* data, std::size_t size) {
    if (!failure_.empty()) return Status::failure(failure_);
    // A subtraction, because size_ + size could wrap round. size_ grows only past this test, so it
    // stays within maxSize_.
    if (size > maxSize_ - size_) return failWith(sizeBoundExceeded(what_, maxSize_));
    size_ += size;
    if (!file_) {
        // The memory limit comes first, so that nothing is taken from the budget for bytes that
        // will not stay in memory.
        bool fits = memory_.size() + size <= memoryLimit_ && (!budget_ || budget_->tryTake(size));
        if (fits) {
            if (budget_) budgetTaken_ += size;
            memory_.append(data, size);
            return Status::success();
        }
        Status spooled = spool();
        if (!spooled) return spooled;
    }
    while (size > 0) {
        // With 65000 bytes in the block and 1000 to add, 536 fill it, flush() empties it, and the
        // other 464 go in on the next round.
        std::size_t n = std::min(size, writeBlockSize - blockFilled_);
        std::memcpy(block_.get() + blockFilled_, data, n);
        blockFilled_ += n;
        data += n;
        size -= n;
        if (blockFilled_ == writeBlockSize) {
            Status flushed = flush();
            if (!flushed) return flushed;
        }
    }
    return Status::success();
}

// Moves the bytes held in memory to a new temporary file, which takes
// every later byte.
Status SpoolingCollector::spool() {
    Result<std::shared_ptr<SpoolFile>> file = SpoolFile::create();
    if (!file) return fail("create", file.message());
    file_ = std::move(*file);
    for (const std::string& chunk : memory_.takeChunks()) {
        Status written = file_->append(chunk.data(), chunk.size());
        if (!written) return fail("write", written.message());
    }
    // Only after the loop: when a write fails, failWith() gives these bytes back itself and needs
    // the count still set.
    if (budget_) budget_->giveBack(budgetTaken_);
    budgetTaken_ = 0;
    block_ = std::make_unique<char[]>(writeBlockSize);
    return Status::success();
}

Status SpoolingCollector::flush() {
    Status written = file_->append(block_.get(), blockFilled_);
    blockFilled_ = 0;
    if (!written) return fail("write", written.message());
    return Status::success();
}

Result<ByteSource> SpoolingCollector::take() {
    if (!failure_.empty()) return Failure{failure_};
    size_ = 0;
    if (file_) {
        Status flushed = flush();
        if (!flushed) return Failure{flushed.message()};
        block_.reset();
        return ByteSource::fromSpoolFile(std::move(file_));
    }
    std::shared_ptr<const void> share;
    if (budget_ && budgetTaken_ > 0) share = std::make_shared<BudgetShare>(budget_, budgetTaken_);
    // The share now gives these bytes back; a count kept here would make the destructor do so a
    // second time.
    budgetTaken_ = 0;
    return ByteSource::fromChunks(memory_.takeChunks(), std::move(share));
}

}  // namespace feedbib::io
