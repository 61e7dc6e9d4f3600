#!/usr/bin/env bash
# Redraws the user's guide's pictures in docs/screenshots/: a fresh devnet on a free loopback port, a wallet
# made through the real pages in a throwaway home, every page rendered offscreen in Russian and the main
# page once more in English (main-en.png). Nothing of yours is read or written, and .devnet/ is left
# alone.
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

# One run of the program in language $1 (LANGUAGE's value) into folder $2, against a devnet and in a
# home of its own, both fresh: the program makes its wallet through the first-run pages.
shoot() {
    local language=$1 out=$2 run=$work/$1
    local data=$run/devnet home=$run/home log=$run/devnet.log url
    mkdir -p "$data" "$home/.config/morvek-light" "$home/Documents"
    # Port 0: the system picks a free one, which the devnet prints once it listens.
    "$build/devnet/morvek-devnet" --host 127.0.0.1 --port 0 --data "$data" >"$log" 2>&1 &
    devnet=$!
    url=$(devnet_url "$devnet" "$log")
    write_devnet_settings "$home" "$url" "$data"
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state QT_QPA_PLATFORM=offscreen \
        LANGUAGE=$language "$build/tests/screenshots" "$out"
    kill "$devnet" 2>/dev/null || true
    wait "$devnet" 2>/dev/null || true
    devnet=
}

out=docs/screenshots
mkdir -p "$out"
rm -f "$out"/*.png
# Every page in Russian, the texts' own language; the main page once more in English.
shoot ru "$PWD/$out"
mkdir -p "$work/en-pictures"
shoot en "$work/en-pictures"
cp "$work/en-pictures/main.png" "$out/main-en.png"
