#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game; arguments go to gorvex.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" --target gorvex
exec "$ROOT/build/${GORVEX_PRESET:-dev}/src/app/gorvex" "$@"
