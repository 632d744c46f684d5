#!/usr/bin/env bash
# Six single-threaded jobs (the MP3 row on six generated clips) through the conversion run with
# "Jobs at once" 2 against 1, side by side; the wall-time ratio and the program's own CPU share.
#
#   bench/queue_parallel.sh [BUILD_DIR]      ROUNDS=1 SECONDS_OF_CLIP=60 JOBS=6
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
rounds=${ROUNDS:-1}
seconds=${SECONDS_OF_CLIP:-60}
jobs=${JOBS:-6}
# shellcheck source=run_bench_setup.sh
source "$top/bench/run_bench_setup.sh"
bench_setup "$build" 320x240 "$seconds" "clip 1.avi"
clips=("$work/clip 1.avi")
for n in $(seq 2 "$jobs"); do
  cp "$work/clip 1.avi" "$work/clip $n.avi"
  clips+=("$work/clip $n.avi")
done

echo "== $jobs MP3 jobs of $seconds s: jobs at once 2 against 1"
"$build/bench/run_bench" batch "$work/program" "$work/out" "$rounds" "$seconds" "${clips[@]}"
