#include "item_work.hpp"

#include <sched.h>

#include <system_error>
#include <utility>

namespace feedbib::reading {

ItemWork::ItemWork(CitationOutput& output, bool ownThread) : output_(output) {
    if (!ownThread) return;
    try {
        worker_ = std::thread(&ItemWork::runWorker, this);
    } catch (const std::system_error&) {
        // No thread to be had: the reading does the work itself.
    }
}

ItemWork::~ItemWork() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    itemsWaiting_.notify_one();
    worker_.join();
}

bool ItemWork::secondProcessor() {
    cpu_set_t processors;
    CPU_ZERO(&processors);
    // The processors this process may run on, which a user may have cut
    // down (taskset); failing that, those of the machine.
    if (sched_getaffinity(0, sizeof processors, &processors) == 0) return CPU_COUNT(&processors) > 1;
    return std::thread::hardware_concurrency() > 1;
}

void ItemWork::work(ItemSources& item, const ChannelValues& channel) { output_.give(citationFrom(item, channel)); }

void ItemWork::take(ItemSources& item, const ChannelValues& channel) {
    if (!worker_.joinable()) {
        if (failure_) std::rethrow_exception(failure_);
        try {
            work(item, channel);
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
        item.clear();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    slotsFree_.wait(lock, [this] { return waiting_ + (inWork_ ? 1 : 0) < slotCount || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    Slot& slot = slots_[next_];
    slot.sources.swap(item);
    slot.channel = &channel;
    next_ = (next_ + 1) % slotCount;
    const bool wake = ++waiting_ == batch;
    lock.unlock();
    if (wake) itemsWaiting_.notify_one();
    // The sources of an item worked on before, now free.
    item.clear();
}

void ItemWork::finish() {
    if (!worker_.joinable()) {
        if (failure_) std::rethrow_exception(failure_);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    itemsWaiting_.notify_one();
    worker_.join();
    if (failure_) std::rethrow_exception(failure_);
}

void ItemWork::runWorker() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        itemsWaiting_.wait(lock, [this] { return waiting_ >= batch || ending_; });
        if (waiting_ == 0) return;  // ending, and nothing left
        while (waiting_ > 0) {
            Slot& slot = slots_[(next_ + slotCount - waiting_) % slotCount];
            --waiting_;
            inWork_ = true;
            lock.unlock();
            try {
                work(slot.sources, *slot.channel);
            } catch (...) {
                lock.lock();
                failure_ = std::current_exception();
                inWork_ = false;
                lock.unlock();
                slotsFree_.notify_one();
                return;
            }
            lock.lock();
            inWork_ = false;
            // The reading, if it waits for slots, goes on once a batch is free.
            if (waiting_ == slotCount - batch) slotsFree_.notify_one();
        }
    }
}

}  // namespace feedbib::reading
