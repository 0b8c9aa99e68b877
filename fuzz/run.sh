#!/usr/bin/env bash
# Builds the fuzz targets with clang++ and runs each for FUZZ_SECONDS seconds
# (default 60) on a copy of its seed corpus, the numeric texts both on the
# standard library's conversions and on the stand-ins; then valueOfText once
# more on inputs of up to a megabyte, where a reading that is not linear in
# the length would time out. Fails when any run finds something.
#
#   fuzz/run.sh [build folder, default build-fuzz]
set -euo pipefail
export LC_ALL=C  # lengths in bytes

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"  # make fuzz JOBS=n passes it on

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
    -DKELDORA_GUI=OFF -DKELDORA_TESTS=OFF -DKELDORA_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzzers

work="$build/fuzz-runs"
rm -rf "$work"
mkdir -p "$work"

# Executions a run reports at its end: its final stats, else "Done N runs".
executions() {
    local n
    n="$(sed -n 's/^stat::number_of_executed_units: *\([0-9][0-9]*\).*/\1/p' "$1" | tail -n 1)"
    [ -n "$n" ] || n="$(sed -n 's/^Done \([0-9][0-9]*\) runs.*/\1/p' "$1" | tail -n 1)"
    echo "${n:-?}"
}

summary=()
failed=0

# run <label> <target> <corpus folder> [more libFuzzer flags]
run() {
    local label="$1" target="$2" corpus="$3"
    shift 3
    local log="$work/$label.log"
    echo "== $label: $seconds s"
    local status=0
    "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$work/$label-" "$@" >"$log" 2>&1 || status=$?
    local count
    count="$(executions "$log")"
    if [ "$status" -ne 0 ]; then
        failed=1
        summary+=("$label: $count executions, FINDING (exit $status), see $log")
        grep -E 'property broken|ERROR: |SUMMARY: |runtime error|Test unit written' "$log" | head -n 8 || true
    else
        summary+=("$label: $count executions")
    fi
}

# Each target on the standard library's conversions; the numeric texts again
# on the stand-ins that the browser's build uses, and the stand-ins themselves
# against the standard library's.
for target in value_of_text number_of_text text_of_number solve \
              value_of_text_standin number_of_text_standin text_of_number_standin charconv_standin; do
    seeds="${target%_standin}"
    [ "$target" = charconv_standin ] && seeds=charconv_standin
    mkdir -p "$work/$target"
    cp -R "$root/fuzz/corpus/$seeds/." "$work/$target/"
    dictionary=()
    [ "$seeds" = text_of_number ] || dictionary=(-dict="$root/fuzz/numbers.dict")
    run "$target" "$target" "$work/$target" "${dictionary[@]}"
done

# Seeds of a megabyte are made here rather than kept in the corpus.
long="$work/value_of_text-long"
mkdir -p "$long"
cp -R "$root/fuzz/corpus/value_of_text/." "$long/"
megabyte=1000000
repeat() {
    local text="$1"
    while [ "${#text}" -lt "$2" ]; do text="$text$text"; done
    printf '%s' "${text:0:$2}"
}
repeat 7 "$megabyte" >"$long/digits"
{ printf '0.'; repeat 0 $((megabyte - 3)); printf '1'; } >"$long/fraction"
repeat '1 ' "$megabyte" >"$long/spaced-digits"
{ printf '1E'; repeat 9 $((megabyte - 2)); } >"$long/exponent"
{ printf '&H'; repeat 0 $((megabyte - 3)); printf 'F'; } >"$long/hex"
repeat $' \t\n' "$megabyte" >"$long/blanks"
run value_of_text-long value_of_text "$long" -max_len="$megabyte" -len_control=0 \
    -dict="$root/fuzz/numbers.dict"

echo
printf '%s\n' "${summary[@]}"
exit "$failed"
