#!/usr/bin/env bash
# Builds Morvek Light with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; a
# whole run then replays every fuzzing seed and regression and fuzzes each libFuzzer harness for a
# fixed number of runs with a fixed seed (scripts/fuzz.sh --fixed), the same work on any machine.
#   ./test.sh [ctest arguments]             every test, or those the arguments pick; a run with
#                                           arguments skips the fuzzing, and so does MORVEK_SKIP_FUZZ=1
#   ./test.sh --package [ctest arguments]   also builds the release .deb (scripts/package.sh), runs
#                                           lintian on it, and tst_install then unpacks and starts it
#                                           besides the build tree
# Among the tests, tst_translations runs lupdate over the code and forms into a copy of the English
# .ts and fails on any text the translation lacks, leaves unfinished or no longer has (CONTRIBUTING.md,
# Translations).
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the number of jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")"

package=false
if [ "${1:-}" = --package ]; then
    package=true
    shift
fi

fuzz=false
if [ $# -eq 0 ] && [ "${MORVEK_SKIP_FUZZ:-0}" != 1 ]; then
    fuzz=true
fi

./scripts/install-deps.sh

if $package; then
    MORVEK_TEST_DEB=$(./scripts/package.sh)
    export MORVEK_TEST_DEB
    # Debian's own checks, the information and pedantic tags shown too: any tag fails the run. The
    # one that is no fault is overridden in the package itself (packaging/lintian-overrides).
    lintian --pedantic --display-info --info --fail-on error,warning,info,pedantic "$MORVEK_TEST_DEB"
fi

build=${MORVEK_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMORVEK_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"

# Installs clang and its fuzzer runtime first when they are missing.
if $fuzz; then
    ./scripts/fuzz.sh --fixed
fi
