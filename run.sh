#!/usr/bin/env bash
# Builds Morvek Light for release and starts it.
#   ./run.sh         the demo: a local devnet on 127.0.0.1 stands in for the remote services, and the
#                    wallet runs in a demo home; everything lives in ./.devnet/, nothing of yours is
#                    read or written
#   ./run.sh --own   the wallet alone, with your own home, settings and wallet, and no devnet
set -euo pipefail
cd "$(dirname "$0")"
. scripts/devnet.sh

own=false
case "${1:-}" in
    --own) own=true ;;
    "") ;;
    *) echo "usage: $0 [--own]" >&2; exit 2 ;;
esac

./scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
if $own; then
    cmake --build "$build" -j "$(nproc)" --target morvek-light
    exec "$build/morvek-light"
fi
cmake --build "$build" -j "$(nproc)" --target morvek-light morvek-devnet

data=$PWD/.devnet
home=$data/home
log=$data/devnet.log
mkdir -p "$home/.config/morvek-light"

"$build/devnet/morvek-devnet" --host 127.0.0.1 --port "${MORVEK_DEVNET_PORT:-18640}" --data "$data" \
    >"$log" 2>&1 &
devnet=$!
trap 'kill "$devnet" 2>/dev/null || true; wait "$devnet" 2>/dev/null || true' EXIT

url=$(devnet_url "$devnet" "$log")
echo "Devnet at $url (ledger and log in $data)"

write_devnet_settings "$home" "$url" "$data"

# Every per-user folder points into the demo home, so neither the wallet database (in Documents) nor
# the settings of the user's own wallet are touched.
status=0
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state \
    "$build/morvek-light" || status=$?
exit "$status"
