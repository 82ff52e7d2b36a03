// The work on a feed's items once their elements are read: each item's
// sources turned into a citation and given on, in the feed's order, on a
// thread of its own, so that the parse of the document and the work on
// the items it has given take two processors. At most a few dozen items
// wait between the two, so memory stays flat; the sources' storage goes
// back and forth between them and is reused. Without a second processor,
// or when no thread can be had, the work is done in the reading's own
// thread as each item is taken. Internal to citation mode; relies on the
// item reading and the citation output.
#pragma once

#include "citation_output.hpp"
#include "item_citation.hpp"
#include "item_sources.hpp"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

namespace feedbib::reading {

class ItemWork {
public:
    // With `ownThread` false, every item is worked on in take() itself.
    explicit ItemWork(CitationOutput& output, bool ownThread = secondProcessor());
    ItemWork(const ItemWork&) = delete;
    ItemWork& operator=(const ItemWork&) = delete;
    // Works on the items taken so far, then ends the thread; what that work
    // raises is dropped, as the reading is given up already.
    ~ItemWork();

    // Takes the item's sources, to be worked on with the channel's values,
    // and leaves `item` empty, its storage kept for the next item. The
    // channel must stay as it is until finish(). Raises what the work on an
    // earlier item raised (the output failed, say); no item is worked on
    // after that.
    void take(ItemSources& item, const ChannelValues& channel);
    // Waits until every item taken has been given on. Raises what the work
    // on any of them raised.
    void finish();

    // True when the process may run on more than one processor.
    static bool secondProcessor();

private:
    static constexpr std::size_t slotCount = 64;
    // The worker sleeps until this many items wait (or the reading ends),
    // and the reading, when every slot is taken, until this many are
    // free: one wake-up for a batch of items, not one for each.
    static constexpr std::size_t batch = 16;

    struct Slot {
        ItemSources sources;
        const ChannelValues* channel = nullptr;
    };

    void work(ItemSources& item, const ChannelValues& channel);
    void runWorker();

    CitationOutput& output_;
    std::array<Slot, slotCount> slots_;
    std::mutex mutex_;
    std::condition_variable itemsWaiting_;  // the worker waits on it
    std::condition_variable slotsFree_;     // the reading waits on it
    std::size_t next_ = 0;      // the slot the next item taken goes to
    std::size_t waiting_ = 0;   // items taken and not yet worked on
    bool inWork_ = false;       // the worker holds an item now
    bool ending_ = false;       // no more items come
    std::exception_ptr failure_;
    std::thread worker_;
};

}  // namespace feedbib::reading
