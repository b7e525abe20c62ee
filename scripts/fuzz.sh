#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs every fuzz target for SECONDS (default 5) from its seed corpus, tests/fuzz/corpus/<target>/.
# The corpus is copied to a temporary folder first, so that runs never write into the
# repository. Fails on any crash, leak, timeout or sanitizer report; the failing input is
# kept under the artifact folder it names.
#   scripts/fuzz.sh [SECONDS]        GORVEX_FUZZ_BUILD_DIR overrides the build folder,
#                                    GORVEX_FUZZ_ARTIFACTS the folder failing inputs go to.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_PER_TARGET="${1:-5}"
BUILD_DIR="${GORVEX_FUZZ_BUILD_DIR:-$ROOT/build/fuzz}"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/gorvex-fuzz.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
ARTIFACTS="${GORVEX_FUZZ_ARTIFACTS:-$BUILD_DIR/artifacts}"
mkdir -p "$ARTIFACTS"

cd "$ROOT"
cmake --preset fuzz -B "$BUILD_DIR" >"$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log" >&2; exit 1; }
cmake --build "$BUILD_DIR" --target gorvex_fuzz

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for source in "$ROOT"/tests/fuzz/*_fuzz.cpp; do
  target="$(basename "$source" _fuzz.cpp)"
  corpus="$WORK/corpus/$target"
  mkdir -p "$corpus"
  if [ -d "$ROOT/tests/fuzz/corpus/$target" ]; then cp -r "$ROOT/tests/fuzz/corpus/$target/." "$corpus/"; fi
  log="$WORK/$target.log"
  if "$BUILD_DIR/tests/fuzz/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$ARTIFACTS/$target-" "$corpus" >"$log" 2>&1; then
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
