#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest; then runs
# the suite again, without the tests that need a window, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the asan preset), and gives every fuzz target five seconds from
# its corpus (scripts/fuzz.sh). Arguments go to both ctest runs.
# GORVEX_SANITIZERS=0 skips the sanitizer run, GORVEX_FUZZ=0 the fuzz runs.
# Render tests need a display: without one, the first run goes inside a single xvfb-run
# (several xvfb-run instances in parallel race for display numbers).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${GORVEX_PRESET:-dev}"
SANITIZERS="${GORVEX_SANITIZERS:-1}"
FUZZ="${GORVEX_FUZZ:-1}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"

cd "$ROOT"
JOBS="$(nproc 2>/dev/null || echo 2)"
CTEST=(ctest --preset "$PRESET" --parallel "$JOBS" --timeout 600 "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${CTEST[@]}"
else
  "${CTEST[@]}"
fi

if [ "$SANITIZERS" = "1" ] && [ "$PRESET" != "asan" ]; then
  # Only what the tests run: the test binary and the game binary it launches.
  GORVEX_PRESET=asan "$ROOT/scripts/build.sh" --target gorvex_tests gorvex
  ctest --preset asan --parallel "$JOBS" --timeout 1200 --label-exclude window "$@"
fi

if [ "$FUZZ" = "1" ]; then
  "$ROOT/scripts/fuzz.sh" 5
fi
