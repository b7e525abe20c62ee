#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# Render tests need a display: without one, the whole run goes inside a single
# xvfb-run (several xvfb-run instances in parallel race for display numbers).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${GORVEX_PRESET:-dev}"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"

cd "$ROOT"
JOBS="$(nproc 2>/dev/null || echo 2)"
CTEST=(ctest --preset "$PRESET" --parallel "$JOBS" --timeout 600 "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "${CTEST[@]}"
fi
exec "${CTEST[@]}"
