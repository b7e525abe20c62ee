#!/usr/bin/env bash
# Builds the optimised preset and runs the game's benchmarks (start-up, saving, memory, the
# simulation frame, the world at one size, rendering), then prints one table of figures:
# the median of a benchmark's repetitions, its counters, and the aim it is held to, with the
# machine's core count. A benchmark whose target is not built (or not there yet) is named in
# a note under the table and the others still run. Takes a few minutes (the 60-minute sim,
# five game minutes in the window, the frame in the scaled worlds).
#
#   scripts/bench.sh
# Environment:
#   GORVEX_PRESET=dev       the preset to build (dev: optimised with debug info)
#   BUILD_DIR=path          build here (configured RelWithDebInfo) instead of the preset's folder
#   SKIP_BUILD=1            run what is already built
#   FILTER=regex            only the Google Benchmark entries matching (e.g. FILTER=Startup)
#   WORLD_ARGS="--s=10000 --m=100"   the world benchmark's size
#   OUT=dir                 keep every benchmark's raw output here (default: a scratch folder)
# The window's figures need a display: without one the run goes inside a single xvfb-run.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${GORVEX_PRESET:-dev}"
FILTER="${FILTER:-}"
WORLD_ARGS="${WORLD_ARGS:---s=10000 --m=100}"

die() { echo "bench: $*" >&2; exit 1; }
command -v python3 >/dev/null 2>&1 || die "python3 is needed to print the table"

if [ -z "${DISPLAY:-}" ] && [ -z "${GORVEX_BENCH_IN_XVFB:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  export GORVEX_BENCH_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

# Google Benchmark targets and the entries of each to run: "target filter what" (the filter
# without spaces).
GOOGLE_BENCHES=(
  "gorvex_bench ^BM_Startup start-up"
  "gorvex_bench ^(BM_SavePlayer|BM_LoadPlayer|BM_SaveZoneDocument|BM_Autosave|BM_SavingPerAutopilotFrame) saving"
  "gorvex_bench ^BM_PeakRss memory"
  "gorvex_bench ^BM_SimFrame simulation frame"
  "gorvex_bench ^BM_Render rendering"
)
# The world benchmark has its own main and prints one RESULT line.
WORLD_TARGET="gorvex_world_bench"

export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
if [ -n "${BUILD_DIR:-}" ]; then
  BUILD="$BUILD_DIR"
  CONFIGURE=(cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
else
  BUILD="$ROOT/build/$PRESET"
  CONFIGURE=(cmake --preset "$PRESET")
fi

TARGETS=(gorvex)
for entry in "${GOOGLE_BENCHES[@]}"; do
  t="${entry%% *}"
  case " ${TARGETS[*]} " in *" $t "*) ;; *) TARGETS+=("$t") ;; esac
done
TARGETS+=("$WORLD_TARGET")

if [ -z "${SKIP_BUILD:-}" ]; then
  (cd "$ROOT" && "${CONFIGURE[@]}" >/dev/null) || die "configuring failed"
  # One target at a time: one that does not exist yet must not stop the others.
  for t in "${TARGETS[@]}"; do
    echo "bench: building $t ..." >&2
    if ! cmake --build "$BUILD" --target "$t" >"$BUILD/bench-build-$t.log" 2>&1; then
      if grep -q "unknown target" "$BUILD/bench-build-$t.log"; then
        echo "bench: $t is not a target yet; going on without it" >&2
      else
        echo "bench: $t does not build (see $BUILD/bench-build-$t.log); going on without it" >&2
      fi
    fi
  done
fi

binary_of() { find "$BUILD" -maxdepth 3 -type f -name "$1" -perm -u+x 2>/dev/null | head -n1; }

OUT="${OUT:-}"
if [ -z "$OUT" ]; then
  OUT="$(mktemp -d /tmp/gorvex-bench.XXXXXX)"
  trap 'rm -rf "$OUT"' EXIT
fi
mkdir -p "$OUT"
NOTES="$OUT/notes.txt"
: >"$NOTES"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" TZ=UTC

i=0
for entry in "${GOOGLE_BENCHES[@]}"; do
  read -r target filter what <<<"$entry"
  i=$((i + 1))
  bin="$(binary_of "$target")"
  if [ -z "$bin" ]; then
    echo "$what: $target is not built" >>"$NOTES"
    continue
  fi
  list="$("$bin" --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null)"
  if [ -n "$FILTER" ]; then list="$(grep -E "$FILTER" <<<"$list")"; fi
  if [ -z "$list" ]; then
    [ -z "$FILTER" ] && echo "$what: $target has no benchmark matching $filter yet" >>"$NOTES"
    continue
  fi
  # Exactly the listed entries, their names quoted for the regular expression.
  selected="$(sed 's/[][().*+?^$|\\{}]/\\&/g' <<<"$list" | paste -sd'|')"
  echo "bench: running $what ($target) ..." >&2
  if ! "$bin" --benchmark_filter="^($selected)\$" --benchmark_out="$OUT/google-$i.json" \
      --benchmark_out_format=json >"$OUT/google-$i.txt" 2>&1; then
    echo "$what: $target failed; its output: $OUT/google-$i.txt" >>"$NOTES"
  fi
done

if [ -z "$FILTER" ] || grep -Eqi "$FILTER" <<<"world"; then
  bin="$(binary_of "$WORLD_TARGET")"
  if [ -z "$bin" ]; then
    echo "world: $WORLD_TARGET is not built" >>"$NOTES"
  else
    echo "bench: running the world ($WORLD_TARGET $WORLD_ARGS) ..." >&2
    # shellcheck disable=SC2086
    "$bin" $WORLD_ARGS >"$OUT/world.txt" 2>&1 || echo "world: $WORLD_TARGET failed; its output: $OUT/world.txt" >>"$NOTES"
  fi
fi

python3 - "$OUT" "$NOTES" <<'PY'
import glob, json, os, re, sys

out, notes_path = sys.argv[1], sys.argv[2]
# Aims: benchmark name pattern, figure ("time" or a counter), unit, bound, sense. A benchmark
# gets a row for every aim that matches it, or one row with its time when none does.
AIMS = [
    (r"^BM_StartupHeadless", "time", "ms", 150, "<="),
    (r"^BM_StartupInProcess", "time", "ms", 150, "<="),
    (r"^BM_StartupWindow", "time", "ms", 600, "<="),
    (r"^BM_SavePlayer", "time", "us", 100, "<="),
    (r"^BM_SavingPerAutopilotFrame", "max_saving_us", "us", 1000, "<="),
    (r"^BM_PeakRssSim", "peak_rss_MB", "MB", 64, "<="),
    (r"^BM_PeakRssSim", "times_real_time", "x", 300, ">="),
    (r"^BM_PeakRssWindow", "peak_rss_MB", "MB", 256, "<="),
    (r"^BM_SimFrame$", "median_us", "us", 10, "<="),
    (r"^BM_SimFrame$", "p95_us", "us", 25, "<="),
    (r"^BM_SimFrameBlockZones$", "100x_over_1x", "x", 1.2, "<="),
    (r"^BM_WholeSimBlockZones$", "100x_over_1x", "x", 1.2, "<="),
    (r"^BM_SimFrameMonsterZones$", "per_monster_10x_over_1x", "x", 1.2, "<="),
    (r"^BM_SimFrameMonsterZones$", "per_monster_10x_over_1x", "x", 0.8, ">="),
]
TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
SKIP = {"real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads", "family_index",
        "per_family_instance_index"}

def short(name):
    # The name without Google Benchmark's settings (iterations:, repeats:, manual_time).
    return "/".join(p for p in name.split("/") if not re.match(r"(iterations|repeats|min_time|manual_time|real_time)", p))

rows, cores, date = [], None, None
def order(path):
    return int(re.findall(r"\d+", os.path.basename(path))[0])
for path in sorted(glob.glob(os.path.join(out, "google-*.json")), key=order):
    try:
        data = json.load(open(path))
    except (OSError, ValueError):
        rows.append((os.path.basename(path), "no readable output", "", "", ""))
        continue
    date = date or data.get("context", {}).get("date")
    chosen = {}
    for b in data.get("benchmarks", []):
        name = short(b.get("run_name", b["name"]))
        agg = b.get("aggregate_name", "")
        if b.get("error_occurred"):
            chosen[name] = b
        elif not agg:
            chosen.setdefault(name, b)
        elif agg == "median":
            chosen[name] = b  # the median of the repetitions wins over any single one
    for name, b in chosen.items():
        if b.get("error_occurred"):
            rows.append((name, "skipped", "", "", b.get("error_message", "")))
            continue
        counters = {k: v for k, v in b.items() if isinstance(v, (int, float)) and not isinstance(v, bool) and k not in SKIP}
        if "cores" in counters:
            cores = int(counters.pop("cores"))
        unit = b.get("time_unit", "ns")
        time_us = b["real_time"] * TO_US.get(unit, 1e-3)
        extra = " ".join(f"{k}={v:.4g}" for k, v in sorted(counters.items()))
        matched = False
        for pattern, what, aim_unit, bound, sense in AIMS:
            if not re.search(pattern, name):
                continue
            value = time_us / TO_US[aim_unit] if what == "time" else counters.get(what)
            if value is None:
                continue
            matched = True
            good = value <= bound if sense == "<=" else value >= bound
            label = name if what == "time" else f"{name} {what}"
            rows.append((label, f"{value:.4g}", aim_unit, f"{sense} {bound:g} {'ok' if good else 'MISSED'}", extra))
        if not matched:
            rows.append((name, f"{b['real_time']:.4g}", unit, "", extra))

world = os.path.join(out, "world.txt")
if os.path.exists(world):
    m = re.search(r"^RESULT (.*)$", open(world).read(), re.M)
    if m:
        f = dict(kv.split("=", 1) for kv in m.group(1).split() if "=" in kv)
        rows.append((f"world S={f.get('S')} M={f.get('M')} frame median", f.get("median_us", "?"), "us", "",
                     f"mean_us={f.get('mean_us')} p99_us={f.get('p99_us')} max_us={f.get('max_us')}"))
    else:
        rows.append(("world", "no RESULT line", "", "", ""))

print(f"\nGorvex benchmarks on {cores or os.cpu_count()} cores" + (f", {date}" if date else ""))
headers = ("benchmark", "figure", "unit", "aim", "counters")
widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(4)]
def line(r):
    return "  ".join(str(r[i]).ljust(widths[i]) for i in range(4)) + "  " + str(r[4])
print(line(headers))
print("  ".join("-" * w for w in widths) + "  --------")
for r in rows:
    print(line(r))
for n in open(notes_path).read().splitlines():
    if n:
        print("note: " + n)
PY
