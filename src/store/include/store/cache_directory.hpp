// Where citation mode's store lives when the command line names no
// folder. Relies on the environment.
#pragma once

#include <string>

namespace feedbib::store {

// $XDG_CACHE_HOME/feedbib, else $HOME/.cache/feedbib. A variable that is
// empty or not an absolute path counts as unset. Empty when neither gives
// a folder: the run goes on without a store.
std::string defaultCacheDirectory();

}  // namespace feedbib::store
