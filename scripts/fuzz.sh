#!/usr/bin/env bash
# Builds the fuzz targets of the asan preset (clang, libFuzzer, AddressSanitizer +
# UndefinedBehaviorSanitizer; the same build the sanitizer tests run in) and runs every fuzz
# target for SECONDS (default 5) from its seed corpus, tests/fuzz/corpus/<target>/, as many
# at a time as there are cores. The corpus is copied to a temporary folder first, so that runs
# never write into the repository. Fails on any crash, leak, timeout or sanitizer report; the
# failing input is kept under the artifact folder it names.
#   scripts/fuzz.sh [SECONDS]        GORVEX_FUZZ_PRESET picks the preset (asan, or fuzz: the
#                                    fuzz targets without the tests, in build/fuzz),
#                                    GORVEX_FUZZ_BUILD_DIR overrides the build folder,
#                                    GORVEX_FUZZ_JOBS the targets run at a time (default: cores),
#                                    GORVEX_FUZZ_ARTIFACTS the folder failing inputs go to,
#                                    GORVEX_FUZZ_SEED the mutations' seed (default 1; 0: random).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_PER_TARGET="${1:-5}"
PRESET="${GORVEX_FUZZ_PRESET:-asan}"
BUILD_DIR="${GORVEX_FUZZ_BUILD_DIR:-$ROOT/build/$PRESET}"
JOBS="${GORVEX_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/gorvex-fuzz.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
ARTIFACTS="${GORVEX_FUZZ_ARTIFACTS:-$BUILD_DIR/artifacts}"
# One seed for the mutations, so that a run is reproducible: the same build, corpus and seed try
# the same inputs in the same order, and a shorter run tries a prefix of a longer one's.
# GORVEX_FUZZ_SEED=0 lets libFuzzer pick one (a long run that explores anew).
SEED="${GORVEX_FUZZ_SEED:-1}"
mkdir -p "$ARTIFACTS"

# ccache keyed on paths relative to the source folder, as scripts/build.sh does.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

cd "$ROOT"
cmake --preset "$PRESET" -B "$BUILD_DIR" >"$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log" >&2; exit 1; }
cmake --build "$BUILD_DIR" --target gorvex_fuzz

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One target: its run's log in $WORK/<target>.log, its outcome in $WORK/<target>.ok or .failed.
run_target() {
  local target="$1" corpus="$WORK/corpus/$1" log="$WORK/$1.log"
  mkdir -p "$corpus"
  if [ -d "$ROOT/tests/fuzz/corpus/$target" ]; then cp -r "$ROOT/tests/fuzz/corpus/$target/." "$corpus/"; fi
  if "$BUILD_DIR/tests/fuzz/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -seed="$SEED" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$ARTIFACTS/$target-" "$corpus" >"$log" 2>&1; then
    touch "$WORK/$target.ok"
  else
    touch "$WORK/$target.failed"
  fi
}

targets=()
for source in "$ROOT"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" _fuzz.cpp)"); done
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=()
for target in "${targets[@]}"; do
  log="$WORK/$target.log"
  if [ -e "$WORK/$target.ok" ]; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    echo "fuzz: $target: ${runs:-?} inputs in ${SECONDS_PER_TARGET}s, no failure"
  else
    echo "fuzz: $target: FAILED (input kept under $ARTIFACTS/$target-*)" >&2
    tail -n 40 "$log" >&2
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failing targets: ${failed[*]}" >&2
  exit 1
fi
