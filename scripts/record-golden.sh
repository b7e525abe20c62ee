#!/usr/bin/env bash
# Re-records the golden runs in tests/golden/ (the test Golden/GoldenRun.*): for each case of
# tests/golden/GoldenRunTest.cpp, the SIM lines, the analytics lines and `gorvex saves dump` of
# an autopilot run of fixed seed, start save and length. It builds the test and game binaries
# first (a no-op when they are up to date), then runs those tests in recording mode, which
# writes the files instead of comparing them, with the same arguments and environment as a
# replay. The start saves under tests/golden/starts/ are inputs and are kept; `--starts` makes
# them again too (when the stored documents change on purpose).
#
# The golden runs fail on every change of behaviour. A commit that changes behaviour on purpose
# re-records them with this script in the same commit, and its message says why the recorded
# runs changed (`git diff tests/golden` shows how). A recording that no longer covers what its
# case is for (the tutorial, buildings, a gate) fails here: lengthen the case.
#
#   scripts/record-golden.sh            re-record the runs
#   scripts/record-golden.sh --starts   also make the start saves again
# GORVEX_PRESET chooses the build tree (default dev); -jN style arguments go to the build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${GORVEX_PRESET:-dev}"
MODE=1
BUILD_ARGS=()
for arg in "$@"; do
  case "$arg" in
    --starts) MODE=starts ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) BUILD_ARGS+=("$arg") ;;
  esac
done

cd "$ROOT"
GORVEX_PRESET="$PRESET" "$ROOT/scripts/build.sh" "${BUILD_ARGS[@]}" --target gorvex_tests gorvex
GORVEX_GOLDEN_RECORD="$MODE" "$ROOT/build/$PRESET/tests/gorvex_tests" --gtest_filter='Golden/GoldenRun.*' --gtest_brief=1
echo "record-golden.sh: recorded; what changed:"
git -C "$ROOT" status --short -- tests/golden
git -C "$ROOT" diff --stat -- tests/golden | tail -n 1
