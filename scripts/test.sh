#!/usr/bin/env bash
# Installs what is missing, checks the include order of src/ (scripts/check-layers.sh), builds
# everything and runs every test through CTest; then runs the suite again, without the tests
# that need a window, built with AddressSanitizer and UndefinedBehaviorSanitizer (the asan
# preset, clang), and gives every fuzz target five seconds from its corpus (scripts/fuzz.sh, on
# the same asan build). Arguments go to both ctest runs.
# GORVEX_SANITIZERS=0 skips the sanitizer run, GORVEX_FUZZ=0 the fuzz runs. Last, the browser
# build is built and played in headless Chromium (scripts/web.sh --test); GORVEX_WEB=0 skips it.
# Render tests need a display: without one, the first run goes inside a single xvfb-run
# (several xvfb-run instances in parallel race for display numbers).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${GORVEX_PRESET:-dev}"
SANITIZERS="${GORVEX_SANITIZERS:-1}"
FUZZ="${GORVEX_FUZZ:-1}"
"$ROOT/scripts/install-deps.sh"
# Before anything is built: an include that breaks the layer order is named at once.
"$ROOT/scripts/check-layers.sh"

cd "$ROOT"
JOBS="$(nproc 2>/dev/null || echo 2)"
SECOND_RUN=0
[ "$SANITIZERS" = "1" ] && [ "$PRESET" != "asan" ] && SECOND_RUN=1
ASAN_TARGETS=(gorvex_tests gorvex)
[ "$FUZZ" = "1" ] && ASAN_TARGETS+=(gorvex_fuzz)

# The sanitizer build goes on at the lowest priority while the first build and its tests run:
# it only takes the time they leave (a link or a precompiled header that the rest waits for,
# a test waiting for its child, the last long tests on one core).
asan_build=""
ASAN_LOG="$(mktemp "${TMPDIR:-/tmp}/gorvex-asan-build.XXXXXX")"
trap 'rm -f "$ASAN_LOG"; [ -n "$asan_build" ] && kill -- "-$asan_build" 2>/dev/null || true' EXIT
if [ "$SECOND_RUN" = "1" ]; then
  # Only what the tests run (the test binary and the game binary it launches) and the fuzz
  # targets; in a process group of its own, so that a failing first run stops all of it.
  set -m
  GORVEX_PRESET=asan nice -n 19 "$ROOT/scripts/build.sh" --target "${ASAN_TARGETS[@]}" >"$ASAN_LOG" 2>&1 &
  asan_build=$!
  set +m
fi

"$ROOT/scripts/build.sh"
CTEST=(ctest --preset "$PRESET" --parallel "$JOBS" --timeout 600 "$@")
status=0
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${CTEST[@]}" || status=$?
else
  "${CTEST[@]}" || status=$?
fi

[ "$status" -eq 0 ] || exit "$status"
if [ "$SECOND_RUN" = "1" ]; then
  build_status=0
  wait "$asan_build" || build_status=$?
  asan_build=""
  if [ "$build_status" -ne 0 ]; then
    cat "$ASAN_LOG" >&2
    echo "test.sh: the asan build failed" >&2
    exit 1
  fi
  ctest --preset asan --parallel "$JOBS" --timeout 1200 --label-exclude window "$@"
fi

if [ "$FUZZ" = "1" ]; then
  "$ROOT/scripts/fuzz.sh" 5
fi

if [ "${GORVEX_WEB:-1}" = "1" ]; then
  "$ROOT/scripts/web.sh" --test
fi
