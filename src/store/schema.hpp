// The tables of the store and their version: made in an empty file, made
// anew over another version's, and pruned of what is past its keeping
// time. Relies on the store's SQLite wrapper.
#pragma once

#include "base/result.hpp"
#include "database.hpp"

#include <cstdint>

namespace feedbib::store {

// The version this program writes, kept in the file's user_version.
// Version 2 keeps a checksum with every body and a feed's final URL;
// version 3 a work's record as its reader read it beside its body.
constexpr int schemaVersion = 3;

// Puts the database in WAL mode, then, in one write transaction, makes
// the tables of schemaVersion unless the file holds them already (any
// other version's tables are dropped first), makes the table of the
// entries added to --update files if it is missing, and deletes what is past its
// keeping time at `now`. A lock held by another run is waited for up to
// the busy timeout in all. On success, the store is ready. On failure,
// why.
Status prepareSchema(Database& database, std::int64_t now);

}  // namespace feedbib::store
