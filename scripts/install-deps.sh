#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need. Does nothing when all of
# them are present, so the two top-level commands can call it every time. With --fuzz it adds what
# the libFuzzer build needs (scripts/fuzz.sh); the wallet and its tests never need clang.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-5compat-dev
  qt6-httpserver-dev qt6-websockets-dev
  libqt6sql6-sqlite qt6-qpa-plugins libgl-dev
  libqrcodegencpp-dev
  qt6-tools-dev qt6-l10n-tools   # LinguistTools for CMake, lupdate and lrelease: the English translation
  qt6-translations-l10n          # Qt's own texts (file dialog, text field menus) in the language chosen
  libssl-dev openssl
  zbar-tools   # the tests read the receive page's QR code back with zbarimg
  dbus-daemon  # the notification test runs on a session bus of its own (dbus-run-session)
  python3      # ... and the export test reads the CSV file back with Python's csv module
  dpkg-dev file        # cpack's .deb takes its dependencies from dpkg-shlibdeps, which needs both
  desktop-file-utils   # the package test validates the installed .desktop entry
  appstream            # ... and the AppStream metainfo (appstreamcli)
  lintian              # ./test.sh --package runs Debian's own checks on the .deb
  # tst_atspi reads the pages through the real accessibility bus on a virtual X server
  python3 python3-pyatspi at-spi2-core dbus xvfb xauth
)
if [ "${1:-}" = --fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
