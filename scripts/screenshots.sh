#!/usr/bin/env bash
# Redraws the README's pictures in docs/screenshots/: a fresh devnet on a free loopback port, a wallet
# made through the real pages in a throwaway home, every page rendered offscreen. Nothing of yours is
# read or written, and .devnet/ is left alone.
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of compile jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/devnet.sh

./scripts/install-deps.sh

build=build/screenshots
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target screenshots morvek-devnet

work=$(mktemp -d)
devnet=
cleanup() {
    if [ -n "$devnet" ]; then
        kill "$devnet" 2>/dev/null || true
        wait "$devnet" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

data=$work/devnet
home=$work/home
log=$work/devnet.log
mkdir -p "$data" "$home/.config/morvek-light" "$home/Documents"

# Port 0: the system picks a free one, which the devnet prints once it listens.
"$build/devnet/morvek-devnet" --host 127.0.0.1 --port 0 --data "$data" >"$log" 2>&1 &
devnet=$!
url=$(devnet_url "$devnet" "$log")

write_devnet_settings "$home" "$url" "$data"

out=docs/screenshots
mkdir -p "$out"
rm -f "$out"/*.png
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state QT_QPA_PLATFORM=offscreen \
    "$build/tests/screenshots" "$PWD/$out"
