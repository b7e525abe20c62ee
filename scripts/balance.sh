#!/usr/bin/env bash
# Measures the pacing aims of the bundled data (or of --content DIR) over many autopilot runs
# from a new player, and prints one table row per aim: the figure, its median and 90th
# percentile over the seeds (nearest rank, as `gorvex sim --seeds` summarises; a figure that did
# not happen counts as the run's length), the smallest value where the aim is about every seed,
# the aim and pass or fail. Exit code 1 when an aim fails.
#
# It runs `gorvex sim --seeds` twice on every core: the first two hours (the stretches without a
# purchase are an aim of those hours only) and a long run for the gates and the unspent
# resources (9 hours, so a last gate after 8 hours shows as a failure and not as `none`).
#
#   scripts/balance.sh                    seeds 1-20, 120 and 540 game minutes
#   scripts/balance.sh --seeds 1-5 --long 240 --content ../other-data
# Options: --seeds A-B, --short MINUTES, --long MINUTES, --jobs N, --content DIR, --keep DIR
# (keep the runs' folders and output there). GORVEX_PRESET chooses the build tree (default dev).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${GORVEX_PRESET:-dev}"
SEEDS=1-20
SHORT=120
LONG=540
JOBS="$(nproc)"
CONTENT=()
KEEP=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seeds) SEEDS="$2"; shift 2 ;;
    --short) SHORT="$2"; shift 2 ;;
    --long) LONG="$2"; shift 2 ;;
    --jobs) JOBS="$2"; shift 2 ;;
    --content) CONTENT=(--content "$(cd "$2" && pwd)"); shift 2 ;;
    --keep) KEEP="$2"; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "balance.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

GORVEX="$ROOT/build/$PRESET/src/app/gorvex"
[[ -x "$GORVEX" ]] || "$ROOT/scripts/build.sh" --target gorvex >/dev/null
if [[ -n "$KEEP" ]]; then
  mkdir -p "$KEEP"
  WORK="$(cd "$KEEP" && pwd)"
else
  WORK="$(mktemp -d)"
  trap 'rm -rf "$WORK"' EXIT
fi

run() {  # minutes, name
  rm -rf "$WORK/$2"
  "$GORVEX" sim --minutes "$1" --seeds "$SEEDS" --jobs "$JOBS" --data-dir "$WORK/$2" "${CONTENT[@]}" \
    2>"$WORK/$2.err" | grep '^SIM done' >"$WORK/$2.txt" || true
}
start=$(date +%s)
run "$SHORT" short
run "$LONG" long
echo "balance.sh: seeds $SEEDS, ${SHORT} and ${LONG} game minutes, $(( $(date +%s) - start )) s of wall time"

python3 - "$WORK/short.txt" "$WORK/long.txt" "$SHORT" "$LONG" <<'EOF'
import math, sys

def runs(path):
    out = []
    for line in open(path):
        words = dict(w.split("=", 1) for w in line.split()[2:] if "=" in w)
        out.append(words)
    return out

short, long_ = runs(sys.argv[1]), runs(sys.argv[2])
short_len, long_len = float(sys.argv[3]) * 60, float(sys.argv[4]) * 60

def values(rs, key, length):
    return sorted(length if r.get(key, "none") == "none" else float(r[key]) for r in rs)

def rank(vs, share):
    return vs[max(1, math.ceil(share * len(vs))) - 1]

def mmss(v):
    return "%d:%02d:%02d" % (v // 3600, v % 3600 // 60, v % 60) if v >= 3600 else "%d:%02d" % (v // 60, v % 60)

# figure, runs, run length, test on (p50, p90, min), aim text
aims = [
    ("first_building", long_, long_len, lambda a, b, m: a <= 150 and b <= 180, "p50 <= 2:30, p90 <= 3:00"),
    ("first_gate", long_, long_len, lambda a, b, m: b <= 900, "<= 15:00"),
    ("second_gate", long_, long_len, lambda a, b, m: 2400 <= a and b <= 5400, "40:00 to 1:30:00"),
    ("last_gate", long_, long_len, lambda a, b, m: 14400 <= a and b <= 28800, "4:00:00 to 8:00:00"),
    ("longest_without_purchase", short, short_len, lambda a, b, m: b <= 300, "p90 <= 5:00 in the first %d min" % (short_len / 60)),
    ("longest_unspent_dollars", long_, long_len, lambda a, b, m: b <= 1200, "p90 <= 20:00"),
    ("longest_unspent_meat", long_, long_len, lambda a, b, m: b <= 1200, "p90 <= 20:00"),
    ("longest_unspent_coins", long_, long_len, lambda a, b, m: b <= 1200, "p90 <= 20:00"),
    ("first_death", long_, long_len, lambda a, b, m: m >= 300, "none before 5:00 (min)"),
]
failed = 0
print("%-26s %9s %9s %9s  %-34s %s" % ("figure", "p50", "p90", "min", "aim", "result"))
for key, rs, length, test, text in aims:
    if not rs:
        print("%-26s no runs" % key); failed += 1; continue
    vs = values(rs, key, length)
    a, b, m = rank(vs, 0.5), rank(vs, 0.9), vs[0]
    ok = test(a, b, m)
    failed += not ok
    print("%-26s %9s %9s %9s  %-34s %s" % (key, mmss(a), mmss(b), mmss(m), text, "pass" if ok else "FAIL"))
done = sum(r.get("tutorial") == "done" for r in long_)
ok = long_ and done == len(long_)
failed += not ok
print("%-26s %9s %9s %9s  %-34s %s" % ("tutorial", "", "", "", "done in every seed (%d/%d)" % (done, len(long_)), "pass" if ok else "FAIL"))
deaths = values(long_, "deaths", 0)
print("deaths in %d min: p50 %d, p90 %d" % (long_len / 60, rank(deaths, 0.5), rank(deaths, 0.9)))
sys.exit(1 if failed else 0)
EOF
