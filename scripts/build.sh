#!/usr/bin/env bash
# Configures and builds one preset (default: dev). Used by play.sh and test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${GORVEX_PRESET:-dev}"

# ccache keyed on paths relative to the source folder, so every clone shares one cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

cd "$ROOT"
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" "$@"
