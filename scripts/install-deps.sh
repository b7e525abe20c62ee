#!/usr/bin/env bash
# Installs the Debian packages Gorvex needs to build, test and play.
# Idempotent: when everything is present it changes nothing and needs no network.
set -euo pipefail

PACKAGES=(
  cmake make ninja-build pkg-config g++ ccache
  libsdl2-dev libsdl2-mixer-dev libgl-dev libegl-dev libgles-dev libgl1-mesa-dri
  libimgui-dev libstb-dev librecast-dev libsqlite3-dev nlohmann-json3-dev
  libspdlog-dev libfmt-dev libtweeny-dev libcli11-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev  # the fuzz preset: libFuzzer and the sanitizers
  fonts-dejavu-core xvfb xauth
  chromium  # the sim test renders the balance report with it
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}" >&2
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
