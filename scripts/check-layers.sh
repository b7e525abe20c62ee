#!/usr/bin/env bash
# Checks that every include in src/ points down the layer order: the game's layers as
# src/CMakeLists.txt lists them (GAME_LAYERS, lowest first), with engine/ (no game code) and
# services/ (the engine only) below them and app/ on top. A file may include its own layer and
# those below it. Each include that reaches a higher layer is named with its file and line, as
# is a source file that belongs to no layer; the exit status is then 1. The build fails on such
# an include too, but only where a source file of the lower layer reads it: this reads headers
# that no lower source includes as well. Needs only bash, find and a POSIX awk.
# Usage: check-layers.sh [SRC_DIR]   (default: the src/ beside this script)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "${1:-$ROOT/src}"

# "name: entries" a line, lowest first; an entry is a folder or a file without its extension.
game_layers="$(awk '
    /^set\(GAME_LAYERS/ { on = 1; next }
    on && /^[[:space:]]*"/ {
        line = $0
        sub(/^[[:space:]]*"/, "", line)
        sub(/".*$/, "", line)
        print line
    }
    on && /\)[[:space:]]*$/ { exit }
' CMakeLists.txt)"
if [ -z "$game_layers" ]; then
    echo "check-layers: no GAME_LAYERS list in src/CMakeLists.txt" >&2
    exit 2
fi
layers="engine: engine
services: services
$game_layers
app: app"

find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print | sed 's|^\./||' | sort |
    xargs awk -v layers="$layers" '
    BEGIN {
        count = split(layers, lines, "\n")
        entries = 0
        for (i = 1; i <= count; i++) {
            line = lines[i]
            colon = index(line, ":")
            name[i] = substr(line, 1, colon - 1)
            n = split(substr(line, colon + 1), words, " ")
            for (w = 1; w <= n; w++) {
                entries++
                entry[entries] = words[w]
                entryLayer[entries] = i
            }
        }
        broken = 0
    }
    # The layer of a path under src/: that of its longest entry, 0 for none.
    function layerOf(path,    e, best, bestLength, len) {
        best = 0
        bestLength = 0
        for (e = 1; e <= entries; e++) {
            len = length(entry[e])
            if (len <= bestLength) continue
            if (substr(path, 1, len + 1) == entry[e] "/" || substr(path, 1, len + 1) == entry[e] ".") {
                best = entryLayer[e]
                bestLength = len
            }
        }
        return best
    }
    FNR == 1 {
        fileLayer = layerOf(FILENAME)
        if (fileLayer == 0) {
            print "src/" FILENAME ": belongs to no layer (add its folder to GAME_LAYERS in src/CMakeLists.txt)"
            broken++
        }
    }
    fileLayer > 0 && /^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/ {
        text = $0
        sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/, "", text)
        sub(/[">].*$/, "", text)
        target = layerOf(text)
        if (target > fileLayer) {
            print "src/" FILENAME ":" FNR ": includes \"" text "\" of layer " name[target] " from layer " name[fileLayer] ", which is below it"
            broken++
        }
    }
    END { exit broken > 0 ? 1 : 0 }
' || {
    echo "check-layers: includes above break the layer order (src/CMakeLists.txt, GAME_LAYERS); a lower layer reaches a higher one only through an interface it owns" >&2
    exit 1
}
