#!/usr/bin/env bash
# Builds the wallet for release and makes its Debian package. Progress goes to stderr; stdout gets
# one line, the package's path. Install it with: sudo apt install ./build/package/morvek-light_*.deb
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of compile jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh >&2

build=build/package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >&2
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2
# An older package left beside the new one would make the name below ambiguous.
rm -f "$build"/morvek-light_*.deb
(cd "$build" && cpack -G DEB >&2)
packages=("$build"/morvek-light_*.deb)
[ -f "${packages[0]}" ] || { echo "cpack made no package in $build" >&2; exit 1; }
echo "$PWD/${packages[0]}"
