#!/usr/bin/env bash
# Runs the block-and-monster world in our engine (gorvex_world_bench) and in the
# Godot 3.2 peer benchmark (GodotPhysics, area mode) side by side, in one run so
# the ratios come from the same moment of the machine, and prints one table.
#
#   scripts/peer-bench.sh                 build (dev preset), install godot3-server if missing, run everything
# Environment:
#   SIZES="1000:10 10000:10 10000:100 100000:100"   S:M pairs
#   RUNS=3                 timed runs per side and size (the table shows their median)
#   PEER_DIR=...           the Godot peer project (default: ../shared/peers/godot beside the checkout)
#   WORLD_BENCH=path       use this gorvex_world_bench instead of building the dev preset
#   TIMEOUT=180            seconds per run; a run that takes longer counts as missing
#   EXTRA_ARGS="..."       passed to both sides (e.g. "--frames=600")
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SIZES="${SIZES:-1000:10 10000:10 10000:100 100000:100}"
RUNS="${RUNS:-3}"
PEER_DIR="${PEER_DIR:-$ROOT/../shared/peers/godot}"
TIMEOUT="${TIMEOUT:-180}"
EXTRA_ARGS="${EXTRA_ARGS:-}"
GODOT="${GODOT:-godot3-server}"
export LANG=en   # Godot complains about the C locale

die() { echo "peer-bench: $*" >&2; exit 1; }

[ -f "$PEER_DIR/main.gd" ] || die "no Godot peer project in $PEER_DIR (set PEER_DIR)"
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (apt-get install time)"

if ! command -v "$GODOT" >/dev/null 2>&1; then
  echo "installing godot3-server ..." >&2
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y godot3-server >&2 || die "apt-get install godot3-server failed"
  else sudo apt-get install -y godot3-server >&2 || die "apt-get install godot3-server failed"; fi
fi

if [ -z "${WORLD_BENCH:-}" ]; then
  echo "building gorvex_world_bench (dev preset) ..." >&2
  GORVEX_PRESET=dev "$ROOT/scripts/build.sh" --target gorvex_world_bench >&2 || die "build failed"
  WORLD_BENCH="$ROOT/build/dev/bench/gorvex_world_bench"
fi
[ -x "$WORLD_BENCH" ] || die "no executable at $WORLD_BENCH"

SCRATCH="$(mktemp -d /tmp/peer-bench.XXXXXX)"
trap 'rm -rf "$SCRATCH"' EXIT

# The peer project in a scratch copy whose override.cfg picks GodotPhysics.
PROJECT="$SCRATCH/godot"
mkdir -p "$PROJECT"
cp "$PEER_DIR"/project.godot "$PEER_DIR"/*.gd "$PEER_DIR"/*.tscn "$PROJECT"/
printf '[physics]\n\n3d/physics_engine="GodotPhysics"\n' > "$PROJECT/override.cfg"

# run_side ours|godot S M [wrapper...]: the side's output on stdout.
run_side() {
  local side="$1" s="$2" m="$3"; shift 3
  # shellcheck disable=SC2086
  case "$side" in
    ours)  timeout "$TIMEOUT" "$@" "$WORLD_BENCH" --s="$s" --m="$m" $EXTRA_ARGS 2>&1 ;;
    godot) timeout "$TIMEOUT" "$@" "$GODOT" --path "$PROJECT" --fixed-fps 60 --audio-driver Dummy \
             --s="$s" --m="$m" --mode=area $EXTRA_ARGS 2>&1 ;;
  esac
}

key() { sed -nE "s/.*[ :]$1=([^ ]+).*/\1/p" | head -1; }   # value of key=value in a line
median() { sort -g | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.3f", a / b}'; }

echo "# $(date -u '+%F %T UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)," \
     "$RUNS runs per side (median), peak RSS from one more run under /usr/bin/time -v" >&2

declare -A mean p99 build rss events
for sz in $SIZES; do
  s="${sz%%:*}"; m="${sz##*:}"
  declare -A means=() p99s=() builds=()
  for r in $(seq "$RUNS"); do
    for side in ours godot; do
      out="$(run_side "$side" "$s" "$m")"
      line="$(grep '^RESULT' <<<"$out")"
      if [ -z "$line" ]; then
        echo "$side S=$s M=$m run $r: no RESULT line" >&2; tail -3 <<<"$out" >&2; continue
      fi
      echo "$side $line" >&2
      means[$side]+="$(key mean_us <<<"$line")"$'\n'
      p99s[$side]+="$(key p99_us <<<"$line")"$'\n'
      setup="$(grep '^setup' <<<"$out")"
      builds[$side]+="$(awk -v a="$(key build_blocks_ms <<<"$setup")" -v b="$(key build_rest_ms <<<"$setup")" \
                        'BEGIN {printf "%.1f", a + b}')"$'\n'
      events[$s:$m:$side]="$(key enters <<<"$line")/$(key exits <<<"$line")"
    done
  done
  for side in ours godot; do
    mean[$s:$m:$side]="$(printf '%s' "${means[$side]:-}" | median)"
    p99[$s:$m:$side]="$(printf '%s' "${p99s[$side]:-}" | median)"
    build[$s:$m:$side]="$(printf '%s' "${builds[$side]:-}" | median)"
    rm -f "$SCRATCH/time.txt"
    run_side "$side" "$s" "$m" /usr/bin/time -v -o "$SCRATCH/time.txt" >/dev/null
    kb="$(awk '/Maximum resident/ {print $6}' "$SCRATCH/time.txt" 2>/dev/null)"
    rss[$s:$m:$side]="$(awk -v k="${kb:-}" 'BEGIN {if (k == "") print "-"; else printf "%.1f", k / 1024}')"
  done
  unset means p99s builds
done

printf '%7s %4s %12s %13s %10s %11s %12s %9s %13s %14s %11s %11s %12s %9s\n' S M ours_mean_us godot_mean_us ratio_mean \
  ours_p99_us godot_p99_us ratio_p99 ours_build_ms godot_build_ms ratio_build ours_rss_mb godot_rss_mb ratio_rss
for sz in $SIZES; do
  s="${sz%%:*}"; m="${sz##*:}"
  o="$s:$m:ours"; g="$s:$m:godot"
  printf '%7s %4s %12s %13s %10s %11s %12s %9s %13s %14s %11s %11s %12s %9s\n' "$s" "$m" \
    "${mean[$o]}" "${mean[$g]}" "$(ratio "${mean[$o]}" "${mean[$g]}")" \
    "${p99[$o]}" "${p99[$g]}" "$(ratio "${p99[$o]}" "${p99[$g]}")" \
    "${build[$o]}" "${build[$g]}" "$(ratio "${build[$o]}" "${build[$g]}")" \
    "${rss[$o]}" "${rss[$g]}" "$(ratio "${rss[$o]}" "${rss[$g]}")"
done
echo
printf '%7s %4s %18s %18s\n' S M ours_enters/exits godot_enters/exits
for sz in $SIZES; do
  s="${sz%%:*}"; m="${sz##*:}"
  printf '%7s %4s %18s %18s\n' "$s" "$m" "${events[$s:$m:ours]:--}" "${events[$s:$m:godot]:--}"
done
