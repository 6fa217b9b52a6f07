#!/usr/bin/env bash
# Times the cases of bench_cost in two builds against each other on one thread: each round runs every case
# in the reference build and then in this one (the order alternating from round to round), and each case's
# ratio is the median over the rounds of this build's time over the reference's. Then, of each build, the
# median per-round ratio of a resting case to the same case centred (4 to 5, 6 to 7, 8 to 1) where both ran.
#   bench/compare-builds.sh REFERENCE_BUILD_DIR THIS_BUILD_DIR [ROUNDS] [CASES...]
set -euo pipefail
ref=$1/bench/bench_cost
new=$2/bench/bench_cost
rounds=${3:-7}
shift $(($# < 3 ? $# : 3))
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(0 1 2 3 4 5 6 7 8)
export OMP_NUM_THREADS=1 OMP_THREAD_LIMIT=1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
time_of() {  # binary case -> milliseconds
  "$1" --benchmark_filter="^BM_Cost/$2/" --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print("nan" if b.get("error_occurred") else b["real_time"])'
}
for r in $(seq "$rounds"); do
  for c in "${cases[@]}"; do
    if [ $((r % 2)) -eq 1 ]; then a=$(time_of "$ref" "$c"); b=$(time_of "$new" "$c")
    else b=$(time_of "$new" "$c"); a=$(time_of "$ref" "$c"); fi
    echo "$c $a $b" >> "$out/times"
  done
done
python3 - "$out/times" <<'PY'
import sys, statistics, collections
rows = collections.defaultdict(list)
for line in open(sys.argv[1]):
    c, a, b = line.split()
    rows[int(c)].append((float(a), float(b)))
print("case  reference_ms  this_ms  ratio (median of rounds)")
for c in sorted(rows):
    r = rows[c]
    ratios = [b / a for a, b in r if a == a and b == b and a > 0]
    med = statistics.median(ratios) if ratios else float("nan")
    print(f"{c:4d}  {statistics.median(a for a, _ in r):12.0f}  {statistics.median(b for _, b in r):7.0f}  {med:.3f}")
pairs = [(4, 5), (6, 7), (8, 1)]
if any(p in rows and q in rows for p, q in pairs):
    print("resting/centred  reference  this")
for p, q in pairs:
    if p in rows and q in rows:
        n = min(len(rows[p]), len(rows[q]))
        ref = statistics.median(rows[p][k][0] / rows[q][k][0] for k in range(n))
        new = statistics.median(rows[p][k][1] / rows[q][k][1] for k in range(n))
        print(f"{p} to {q}  {ref:15.3f}  {new:.3f}")
PY
