#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang and runs each one for a short while over a
# copy of its seed corpus. Any crash, leak, sanitizer report or broken expectation fails the run;
# the input that caused it is kept in the build folder's artifacts/ for reproducing by hand.
#
#   scripts/fuzz.sh                  installs clang and its fuzzer runtime when missing, then runs
#   scripts/fuzz.sh --if-available   what ./test.sh calls: without clang's fuzzer it only says so
#
# MORVEK_FUZZ_SECONDS (30) is each harness's time; MORVEK_FUZZ_BUILD_DIR (build/fuzz) its build.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(snapshot request nfturi squareimage paymentlink)
# Mutations use a target's dictionary, when it has one, to build whole members of its input.
declare -A dictionaries=([snapshot]=fuzz/json.dict [request]=fuzz/json.dict [nfturi]=fuzz/json.dict)
seconds=${MORVEK_FUZZ_SECONDS:-30}
build=${MORVEK_FUZZ_BUILD_DIR:-build/fuzz}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Only a link of a real harness tells whether the runtime is there: clang without
# libclang-rt-14-dev compiles the harness and fails at the link.
fuzzer_links() {
    command -v clang++ >/dev/null 2>&1 || return 1
    printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
        > "$scratch/probe.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$scratch/probe.cpp" -o "$scratch/probe" >/dev/null 2>&1
}

if [ "${1:-}" = --if-available ]; then
    if ! fuzzer_links; then
        echo "Fuzzing skipped: clang with its libFuzzer runtime is not installed (scripts/install-deps.sh --fuzz)."
        exit 0
    fi
else
    ./scripts/install-deps.sh --fuzz
    fuzzer_links || { echo "clang cannot link a libFuzzer harness" >&2; exit 1; }
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMORVEK_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for target in "${targets[@]}"; do
    # New corpus entries go to a scratch copy: the repository keeps only the hand-made seeds.
    corpus="$scratch/corpus-$target"
    artifacts="$build/artifacts/fuzz_$target"
    log="$build/fuzz_$target.log"
    rm -rf "$artifacts" && mkdir -p "$artifacts"   # only this run's findings
    cp -r "fuzz/corpus/$target" "$corpus"
    echo "fuzz_$target: ${seconds} s over $(ls "$corpus" | wc -l) seed inputs"
    # The outer limit only guards against a fuzzer that cannot stop; -timeout bounds one input.
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
    [ -z "${dictionaries[$target]:-}" ] || options+=(-dict="${dictionaries[$target]}")
    if timeout --signal=KILL "$((seconds + 120))" "$build/fuzz/fuzz_$target" "${options[@]}" \
            "$corpus" >"$log" 2>&1; then
        grep -E '^Done [0-9]+ runs' "$log" || true
    else
        tail -n 60 "$log"
        echo "fuzz_$target FAILED; full output in $log, the input in $artifacts/" >&2
        failed+=("fuzz_$target")
    fi
done
[ ${#failed[@]} -eq 0 ] || { echo "Fuzzing failed: ${failed[*]}" >&2; exit 1; }
