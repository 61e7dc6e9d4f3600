#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang and runs them. Two ways, kept apart:
#
#   scripts/fuzz.sh --fixed    what ./test.sh runs: the same work on every machine and every run.
#                              Each harness first replays every seed (fuzz/corpus/<name>/) and every
#                              input that ever failed (fuzz/regressions/<name>/), then fuzzes from
#                              them with a fixed seed for a fixed number of runs, twice, and fails
#                              unless both passes did the same runs. It passes or fails by the code
#                              alone, never by luck.
#   scripts/fuzz.sh            open-ended fuzzing to look for new faults: random mutations for a
#                              while per harness. A finding fails the run and is kept in the build
#                              folder's artifacts/; once fixed, copy it into fuzz/regressions/<name>/
#                              so that every later ./test.sh replays it.
#
# Both install clang and its fuzzer runtime when they are missing. Any crash, leak, sanitizer
# report or broken expectation fails the run.
#
# MORVEK_FUZZ_RUNS (200000) is the fixed runs of a harness; MORVEK_FUZZ_SECONDS (30) the time of an
# open-ended one; MORVEK_FUZZ_BUILD_DIR (build/fuzz) the build.
set -euo pipefail
cd "$(dirname "$0")/.."

fixed=false
if [ "${1:-}" = --fixed ]; then
    fixed=true
    shift
fi

targets=(snapshot request nfturi squareimage paymentlink)
# Mutations use a target's dictionary, when it has one, to build whole members of its input.
declare -A dictionaries=([snapshot]=fuzz/json.dict [request]=fuzz/json.dict [nfturi]=fuzz/json.dict)
# A fixed pass of the picture decoders takes no hints from the C library's comparisons: the decoders
# compare bytes of buffers they have not filled, and those hints would differ from one run to the
# next.
declare -A fixedOptions=([squareimage]="-use_cmp=0 -use_memmem=0")
seconds=${MORVEK_FUZZ_SECONDS:-30}
runs=${MORVEK_FUZZ_RUNS:-200000}
build=${MORVEK_FUZZ_BUILD_DIR:-build/fuzz}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

./scripts/install-deps.sh --fuzz
# Only a link of a real harness tells whether the runtime is there: clang without
# libclang-rt-14-dev compiles the harness and fails at the link.
printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
    > "$scratch/probe.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$scratch/probe.cpp" -o "$scratch/probe" >/dev/null 2>&1 \
    || { echo "clang cannot link a libFuzzer harness" >&2; exit 1; }

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMORVEK_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# What an input may read of its surroundings is the same everywhere: dates in UTC, Qt's hashes
# unseeded, so that the coverage an input reaches, and with it the mutations that follow, depends
# on the input alone.
export TZ=UTC LC_ALL=C QT_HASH_SEED=0

# The seeds and the regressions of a harness, the hidden files that keep an empty folder aside.
inputs_of() {
    find "fuzz/corpus/$1" "fuzz/regressions/$1" -maxdepth 1 -type f ! -name '.*' 2>/dev/null | sort
}

# Runs fuzz_$1 with the rest of the arguments, its output in $log; on failure shows where to look.
# A fixed pass runs without address-space randomisation: Qt hashes and orders some things by their
# address, so under a moving layout the same input may reach other code, and the mutations drift.
run_harness() {
    local target=$1
    shift
    local layout=()
    ! $fixed || layout=(setarch "$(uname -m)" -R)
    # The outer limit only guards against a fuzzer that cannot stop; -timeout bounds one input.
    local options=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
    [ -z "${dictionaries[$target]:-}" ] || options+=(-dict="${dictionaries[$target]}")
    if timeout --signal=KILL "$((seconds + 600))" "${layout[@]}" "$build/fuzz/fuzz_$target" "${options[@]}" "$@" \
            >"$log" 2>&1; then
        return 0
    fi
    tail -n 60 "$log"
    echo "fuzz_$target FAILED; full output in $log, the input in $artifacts/" >&2
    return 1
}

# The statistics of a finished fixed pass: what it covered and kept, without its speed or memory.
pass_summary() {
    grep -E 'DONE' "$1" | sed -E 's/.*(cov: [0-9]+ ft: [0-9]+ corp: [0-9]+\/[0-9]+[a-zA-Z]*).*/\1/'
}

failed=()
for target in "${targets[@]}"; do
    artifacts="$build/artifacts/fuzz_$target"
    log="$build/fuzz_$target.log"
    rm -rf "$artifacts" && mkdir -p "$artifacts"   # only this run's findings
    mapfile -t given < <(inputs_of "$target")

    # Every seed and regression once, each on its own.
    echo "fuzz_$target: replaying ${#given[@]} seeds and regressions"
    if ! run_harness "$target" "${given[@]}"; then
        failed+=("fuzz_$target")
        continue
    fi

    if $fixed; then
        summaries=()
        for pass in 1 2; do
            # New corpus entries go to a scratch copy: the repository keeps only the hand-made seeds.
            corpus="$scratch/corpus-$target-$pass"
            mkdir -p "$corpus" && cp "${given[@]}" "$corpus/"
            log="$build/fuzz_$target.fixed$pass.log"
            # -reload=0: the corpus is read again only at the start, not every second.
            # shellcheck disable=SC2086 # the options are words
            if ! run_harness "$target" -seed=1 -runs="$runs" -reload=0 ${fixedOptions[$target]:-} "$corpus"; then
                failed+=("fuzz_$target")
                continue 2
            fi
            summaries+=("$(pass_summary "$log")")
        done
        echo "fuzz_$target: $runs runs with seed 1, twice: ${summaries[0]}"
        if [ "${summaries[0]}" != "${summaries[1]}" ]; then
            echo "fuzz_$target: the second pass did other runs (${summaries[1]})" >&2
            failed+=("fuzz_$target")
        fi
    else
        corpus="$scratch/corpus-$target"
        mkdir -p "$corpus" && cp "${given[@]}" "$corpus/"
        log="$build/fuzz_$target.log"
        echo "fuzz_$target: ${seconds} s of random mutations"
        if run_harness "$target" -max_total_time="$seconds" "$corpus"; then
            grep -E '^Done [0-9]+ runs' "$log" || true
        else
            failed+=("fuzz_$target")
        fi
    fi
done
[ ${#failed[@]} -eq 0 ] || { echo "Fuzzing failed: ${failed[*]}" >&2; exit 1; }
