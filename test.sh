#!/usr/bin/env bash
# Builds Morvek Light with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; a
# whole run then fuzzes each libFuzzer harness for 30 s when clang can build them (scripts/fuzz.sh).
# Arguments go to ctest and pick tests, so a run with any skips the fuzzing; so does MORVEK_SKIP_FUZZ=1.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=${MORVEK_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMORVEK_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build "$build" -j "$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

if [ $# -eq 0 ] && [ "${MORVEK_SKIP_FUZZ:-0}" != 1 ]; then
    ./scripts/fuzz.sh --if-available
fi
