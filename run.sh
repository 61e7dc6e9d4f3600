#!/usr/bin/env bash
# Builds Morvek Light for release and starts it.
#   ./run.sh         the demo: a local devnet on 127.0.0.1 stands in for the remote services, and the
#                    wallet runs in a demo home; everything lives in ./.devnet/, nothing of yours is
#                    read or written
#   ./run.sh --own   the wallet alone, with your own home, settings and wallet, and no devnet
set -euo pipefail
cd "$(dirname "$0")"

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

# The devnet prints its URL once it is listening; ten seconds is ample even on a slow machine.
url=
for _ in $(seq 100); do
    url=$(sed -n 's/^listening on //p' "$log")
    [ -n "$url" ] && break
    kill -0 "$devnet" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$url" ]; then
    echo "The devnet did not start:" >&2
    cat "$log" >&2
    exit 1
fi
echo "Devnet at $url (ledger and log in $data)"

# Written on every start, so a changed port or token is always the one the wallet uses.
cat >"$home/.config/morvek-light/settings.ini" <<EOF
walletApiBaseUrl=$url
apiToken=$(cat "$data/api-token")
ratesUrl=$url
ipfsGatewayUrl=$url/ipfs/
EOF

# Every per-user folder points into the demo home, so neither the wallet database (in Documents) nor
# the settings of the user's own wallet are touched.
status=0
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state \
    "$build/morvek-light" || status=$?
exit "$status"
