# Sourced by run.sh and scripts/screenshots.sh: starting a devnet and pointing a home's wallet at it.

# Waits for the devnet started as process $1, logging to $2, to print its URL, and prints it. The
# devnet says "listening on URL" once it listens; ten seconds is ample even on a slow machine.
devnet_url() {
    local pid=$1 log=$2 url=
    for _ in $(seq 100); do
        url=$(sed -n 's/^listening on //p' "$log")
        [ -n "$url" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$url" ]; then
        echo "The devnet did not start:" >&2
        cat "$log" >&2
        return 1
    fi
    printf '%s\n' "$url"
}

# Writes the four settings of the wallet in home $1 for the devnet at URL $2 with data folder $3.
# Written on every start, so a changed port or token is always the one the wallet uses (the wallet
# itself never rewrites a settings file it finds). The file holds the API token, so it is its owner's
# alone, also when an earlier one was left readable by others.
write_devnet_settings() {
    local home=$1 url=$2 data=$3
    local file=$home/.config/morvek-light/settings.ini
    mkdir -p "$home/.config/morvek-light"
    (umask 077 && : >"$file")
    chmod 600 "$file"
    cat >"$file" <<SETTINGS
walletApiBaseUrl=$url
apiToken=$(cat "$data/api-token")
ratesUrl=$url
ipfsGatewayUrl=$url/ipfs/
SETTINGS
}
