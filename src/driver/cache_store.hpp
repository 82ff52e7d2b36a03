// Citation mode's store for the run: opened where the command line says
// (--cache DIR, else the default place), or not at all (--no-cache, or no
// folder to be found). Internal to the driver; relies on the store folder.
#pragma once

#include "driver/command_line.hpp"
#include "io/output.hpp"
#include "store/store.hpp"

#include <memory>
#include <string>

namespace feedbib {

// The store, open; nothing when it is turned off or cannot be opened, in
// which case one line on `err` says why ("feedbib: the cache
// DIR/feedbib.sqlite3 is not used: WHY") and the run goes on without it.
std::unique_ptr<store::Store> openCacheStore(const CommandLine& line, io::Output& err);

// The warning for a store that turned itself off during the run, written
// once; nothing while it works.
class CacheWarning {
public:
    void check(const store::Store* store, io::Output& err);

private:
    bool written_ = false;
};

}  // namespace feedbib
