#!/usr/bin/env bash
# Installs what is missing, builds feedbib and runs it on the given
# arguments, or on the bundled example feed when there are none.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build --target feedbib >&2
if [ $# -eq 0 ]; then
  set -- examples/pubmed-trials.xml
fi
exec build/feedbib "$@"
