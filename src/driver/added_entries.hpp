// What feedbib added to the --update file in earlier runs, as the store
// remembers it, set against what the file holds now: an entry added and
// no longer there was deleted by the user, and is not added again (unless
// --readd). The entries written in this run are remembered once the file
// is in place. A file that does not exist, or holds no entry, is made
// anew and starts with nothing remembered. Without a store nothing is remembered, and nothing
// is held back. Internal to the driver; relies on the store, the known
// files and the record's identifiers.
#pragma once

#include "known/known_file.hpp"
#include "record/citation.hpp"
#include "record/seen_items.hpp"
#include "store/store.hpp"

#include <string>
#include <vector>

namespace feedbib {

class AddedEntries {
public:
    // Nothing remembered, nothing held back: no --update file, or no store.
    AddedEntries() = default;

    // For the --update file at `path` as it was read (`exists` false for
    // a file that is not there yet), with the store open; `readd` lets the
    // deleted entries be added again.
    AddedEntries(store::Store& store, const std::string& path, bool exists, const known::KnownFile& file, bool readd);

    // True (and counted) when the citation is an entry feedbib added
    // before and the user deleted, and it is to stay deleted.
    bool deletedByUser(const record::Citation& citation);

    // The citation was written into the file.
    void written(const record::Citation& citation);

    // The file is in place with the entries written: they are remembered.
    void remember();

    std::size_t deletedNotAdded() const { return deletedNotAdded_; }

private:
    store::Store* store_ = nullptr;
    std::string file_;  // the file's absolute path, the store's name for it
    record::SeenItems deleted_;
    bool anyDeleted_ = false;
    std::vector<store::Store::AddedEntry> written_;
    std::size_t deletedNotAdded_ = 0;
};

}  // namespace feedbib
