#!/usr/bin/env bash
# Builds the browser version of the game into build/web/ and serves it.
#
#   scripts/web.sh               build, then serve on http://127.0.0.1:8080/
#   scripts/web.sh --host        serve on every address, for a phone on the same network
#   scripts/web.sh --port N      another port
#   scripts/web.sh --build-only  build and exit
#   scripts/web.sh --test        build, then test the page in headless Chromium (tests/web)
#
# Installs what is missing (Emscripten and the tools it needs, from Debian). The libraries the
# native game links from Debian have no WebAssembly form there, so they are built from their
# Debian source packages, once, into a cache outside the checkout:
#   ${GORVEX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gorvex-web}/<library>-<version>-<recipe>/
# with include/ and lib/ inside. <recipe> is a hash of the build steps and the compiler's
# version, so a changed recipe builds anew beside the old one and an unchanged one is reused.
# GORVEX_WEB_JOBS sets the build's parallelism (default: every core).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

BUILD_ONLY=0
TEST=0
BIND=127.0.0.1
PORT=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) BUILD_ONLY=1 ;;
    --test) BUILD_ONLY=1; TEST=1 ;;
    --host) BIND=0.0.0.0 ;;
    --port) PORT="$2"; shift ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

CACHE="${GORVEX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gorvex-web}"
JOBS="${GORVEX_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
log() { echo "web.sh: $*" >&2; }

SUDO=()
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then SUDO=(sudo); fi
apt_install() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Emscripten (its node, its JavaScript optimiser's acorn), dpkg-dev to unpack source packages,
# tcl for SQLite's amalgamation, the header-only libraries, the UI's font and the server.
apt_install emscripten nodejs node-acorn dpkg-dev tcl make gcc cmake ninja-build ccache \
  nlohmann-json3-dev libglm-dev libcli11-dev libtweeny-dev libstb-dev libspdlog-dev libfmt-dev \
  fonts-dejavu-core python3 gzip

# em++ runs its optimiser with the first node on PATH; one that is not Debian's does not
# find Debian's acorn without this.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# ccache through Emscripten's own wrapper setting: its compiler calls clang several times.
if command -v ccache >/dev/null 2>&1; then
  export EM_COMPILER_WRAPPER=ccache
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi
EMCC_VERSION="$(emcc --version | head -n1)"

# A deb-src entry for the system's own suite, so that apt-get source finds the same versions.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local suite
  suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  log "adding a deb-src entry for $suite"
  "${SUDO[@]}" tee /etc/apt/sources.list.d/gorvex-deb-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  "${SUDO[@]}" apt-get update -qq
}

# The version a binary package of the library has here (the source is fetched at the same).
binary_version() {
  apt-cache policy "$1" | awk '/Candidate:/ {print $2}' | sed -E 's/\+b[0-9]+$//'
}

# fetch_source SOURCE VERSION: unpacks the Debian source package (patches applied) into
# $CACHE/src/ and prints its folder.
fetch_source() {
  local pkg="$1" version="$2" dir="$CACHE/src/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    ensure_deb_src
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1) || {
      log "apt-get source $pkg=$version failed"; exit 1; }
    local tree
    tree="$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    mv "$tree" "$dir/tree"
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

# SDL2 with its Emscripten backend (video, audio, events), static.
recipe_sdl2() {
  emcmake cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$3" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  cmake --build "$2" -j "$JOBS" >/dev/null
  cmake --install "$2" >/dev/null
}

# SQLite: the amalgamation made from the source tree by its own tools (native, tcl), then
# compiled for the browser without threads, extensions loading or the large file checks.
recipe_sqlite() {
  mkdir -p "$2" && (cd "$2" && "$1/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  mkdir -p "$3/include" "$3/lib"
  emcc -O2 -c "$2/sqlite3.c" -o "$2/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_OMIT_DEPRECATED
  emar rcs "$3/lib/libsqlite3.a" "$2/sqlite3.o"
  cp "$2/sqlite3.h" "$2/sqlite3ext.h" "$3/include/"
}

# Recast, Detour and DetourCrowd: the library folders alone (no demo, tests or examples).
recipe_recast() {
  emcmake cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$3" \
    -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF \
    -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$2" -j "$JOBS" --target Recast Detour DetourCrowd >/dev/null
  mkdir -p "$3/include/recastnavigation" "$3/lib"
  cp "$1"/Recast/Include/*.h "$1"/Detour/Include/*.h "$1"/DetourCrowd/Include/*.h "$3/include/recastnavigation/"
  find "$2" -name 'lib*.a' -exec cp {} "$3/lib/" \;
}

# Dear ImGui with its SDL2 and OpenGL 3 backends, the latter for WebGL 2 (OpenGL ES 3).
# Needs the SDL2 headers: $4 is the SDL2 prefix.
recipe_imgui() {
  mkdir -p "$2" "$3/include/backends" "$3/lib"
  local objs=() pids=() f pid
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
    emcc -O2 -std=c++17 -c "$1/$f.cpp" -o "$2/$(basename "$f").o" -I"$1" -I"$4/include/SDL2" \
      -DIMGUI_IMPL_OPENGL_ES3 &
    pids+=($!)
    objs+=("$2/$(basename "$f").o")
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  emar rcs "$3/lib/libimgui.a" "${objs[@]}"
  cp "$1"/*.h "$3/include/"
  cp "$1"/backends/imgui_impl_sdl.h "$1"/backends/imgui_impl_opengl3.h "$1"/backends/imgui_impl_opengl3_loader.h \
    "$3/include/backends/"
}

# build_library NAME SOURCE-PACKAGE BINARY-PACKAGE [recipe arguments]: prints the prefix.
build_library() {
  local name="$1" pkg="$2" bin="$3"; shift 3
  local version key prefix
  version="$(binary_version "$bin")"
  [ -n "$version" ] || { log "no version of $bin known to apt"; exit 1; }
  key="$( { declare -f "recipe_$name"; echo "$EMCC_VERSION" "$*"; } | sha256sum | cut -c1-10)"
  prefix="$CACHE/$name-$version-$key"
  if [ ! -f "$prefix/.built" ]; then
    local src work start=$SECONDS
    src="$(fetch_source "$pkg" "$version")"
    work="$CACHE/work/$name-$version-$key"
    rm -rf "$work" "$prefix"
    log "building $name $version"
    # Only the prefix goes to standard output: the caller reads it.
    "recipe_$name" "$src" "$work" "$prefix" "$@" >&2
    # The unpacked source is needed again only by a changed recipe, which fetches it anew.
    rm -rf "$work" "$(dirname "$src")"
    touch "$prefix/.built"
    log "built $name in $((SECONDS - start)) s"
  fi
  echo "$prefix"
}

mkdir -p "$CACHE"
SDL2_PREFIX="$(build_library sdl2 libsdl2 libsdl2-dev)"
SQLITE_PREFIX="$(build_library sqlite sqlite3 libsqlite3-dev)"
RECAST_PREFIX="$(build_library recast recastnavigation librecast-dev)"
IMGUI_PREFIX="$(build_library imgui imgui libimgui-dev "$SDL2_PREFIX")"

# The header-only libraries, each linked from Debian's /usr/include into a folder of its own:
# /usr/include as a whole would shadow Emscripten's C library headers.
HEADERS="$CACHE/headers"
mkdir -p "$HEADERS"
for h in nlohmann glm CLI tweeny stb spdlog fmt; do
  [ -e "$HEADERS/$h" ] || ln -s "/usr/include/$h" "$HEADERS/$h"
done

export GORVEX_WEB_SDL2="$SDL2_PREFIX" GORVEX_WEB_SQLITE="$SQLITE_PREFIX" GORVEX_WEB_RECAST="$RECAST_PREFIX"
export GORVEX_WEB_IMGUI="$IMGUI_PREFIX" GORVEX_WEB_HEADERS="$HEADERS"
cd "$ROOT"
cmake --preset web >/dev/null
cmake --build --preset web -j "$JOBS"

if [ "$TEST" = "1" ]; then
  # The browser test's driver: puppeteer-core (the DevTools protocol client alone, no browser
  # of its own) in the cache, never in the checkout; the browser is Debian's chromium.
  apt_install chromium
  # A node and npm that are not Debian's (a machine's own Node.js) conflict with Debian's npm.
  command -v npm >/dev/null 2>&1 || apt_install npm
  NODE_DIR="$CACHE/node"
  if [ ! -f "$NODE_DIR/node_modules/puppeteer-core/package.json" ]; then
    log "installing puppeteer-core into $NODE_DIR"
    mkdir -p "$NODE_DIR"
    npm install --prefix "$NODE_DIR" --no-audit --no-fund --no-save --loglevel=error puppeteer-core@24 >&2
  fi
  NODE_PATH="$NODE_DIR/node_modules" node "$ROOT/tests/web/browser-test.cjs" "$ROOT/build/web" "$ROOT/build/web-test"
  exit $?
fi
[ "$BUILD_ONLY" = "1" ] && exit 0
log "serving build/web on http://$BIND:$PORT/ (Ctrl-C stops)"
[ "$BIND" = "0.0.0.0" ] && log "on a phone: http://<this machine's address>:$PORT/ (offline play needs https or localhost)"
exec python3 "$ROOT/web/serve.py" "$ROOT/build/web" "$BIND" "$PORT"
