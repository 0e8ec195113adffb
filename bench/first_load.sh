#!/usr/bin/env bash
# The first session of a process with loose typing, the default dictionary
# and a user store of 10,000 learned words: runs varnel_loose_first_load in
# RUNS fresh processes (default 31) and prints the least, the median and the
# 90th percentile of its wall time, CPU time and minor page faults, and of
# the first key after it. The goal is 5 ms. On a busy machine the least is
# the steadiest figure.
# Usage: bench/first_load.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build/release}
runs=${2:-31}
tool=$build/bench/varnel_loose_first_load
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$tool" --make-store "$tmp"
"$tool" "$tmp/user.sqlite" >/dev/null  # the files into the page cache
for ((i = 0; i < runs; ++i)); do "$tool" "$tmp/user.sqlite"; done >"$tmp/runs"
for column in 1 2 3 4; do
  sort -g -k"$column","$column" "$tmp/runs" | awk -v c="$column" -v n="$runs" '
    { v[NR] = $c }
    END {
      split("wall_ms cpu_ms minor_faults first_key_ms", name, " ")
      printf "%-13s least %9.3f   median %9.3f   p90 %9.3f\n", name[c], v[1], v[int((n + 1) / 2)],
        v[int(n * 0.9 + 0.5)]
    }'
done
