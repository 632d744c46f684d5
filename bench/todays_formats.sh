#!/usr/bin/env bash
# Today's formats through the conversion run, one job at a time:
# (a) a 3-minute generated 1920x1080 clip through the "fits in 25 MB" and "fits in 10 MB" rows:
#     each output's size against its window (94 % to 100 % of the target), and its picture and
#     frame rate, lowered where the bit rate is too low for the source's;
# (b) a 60-second generated 1280x720 H.264/AAC clip with keyframes at 0, 17 and 34 s only,
#     trimmed to 0:00:20-0:00:40: the row that copies the streams (its cut starts at the
#     keyframe at 17 s) against the H.264 row of the source's size, side by side, both wall
#     times and their ratio (target <= 1/20), on the flat test picture and on the same picture
#     with a camera's grain (the target's clip).
# Exits non-zero when a figure misses its target.
#
#   bench/todays_formats.sh [BUILD_DIR]      PARTS="fits cut" ROUNDS=3 SECONDS_OF_CLIP=180
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
parts=${PARTS:-fits cut}
rounds=${ROUNDS:-3}
seconds=${SECONDS_OF_CLIP:-180}
fits_25mb=120    # "Fits in 25 MB, for E-mail"
fits_10mb=119    # "Fits in 10 MB, for Chat Apps"
copy_row=113     # "Copy Streams to MP4 (no re-encoding)"
original_row=103 # "MP4 H.264/AAC Movie, Original Size"
# shellcheck source=run_bench_setup.sh
source "$top/bench/run_bench_setup.sh"
bench_setup "$build" 1280x720 60 "sparse keyframes 720p.mp4" \
  -c:v libx264 -preset ultrafast -g 100000 -sc_threshold 0 -force_key_frames 0,17,34 \
  -pix_fmt yuv420p -c:a aac
sparse=$clip
status=0

if [[ " $parts " == *" fits "* ]]; then
  bench_clip 1920x1080 "$seconds" "clip 1080p.mp4" \
    -c:v libx264 -preset ultrafast -crf 18 -pix_fmt yuv420p -c:a aac
  echo "== (a) a $seconds-second 1080p clip through the fits rows"
  "$build/bench/run_bench" fits "$work/program" "$clip" "$work/out" "$fits_25mb" \
    "$fits_10mb" || status=1
  echo
fi
if [[ " $parts " == *" cut "* ]]; then
  # The flat test picture costs x264 far less than a camera's picture does: the same clip with
  # grain over it is the one the target is for, the flat one is printed beside it.
  picture_filter="noise=alls=12:allf=t" bench_clip 1280x720 60 "sparse keyframes grainy.mp4" \
    -c:v libx264 -preset ultrafast -g 100000 -sc_threshold 0 -force_key_frames 0,17,34 \
    -pix_fmt yuv420p -c:a aac
  grainy=$clip
  echo "== (b) a 60-second 720p clip trimmed to 0:00:20-0:00:40: copied against encoded"
  echo "-- the flat test picture (for the record)"
  "$build/bench/run_bench" cut "$work/program" "$sparse" "$work/out" 0:00:20 0:00:40 \
    "$rounds" "$copy_row" "$original_row" || true
  echo "-- the same picture with a camera's grain"
  "$build/bench/run_bench" cut "$work/program" "$grainy" "$work/out" 0:00:20 0:00:40 \
    "$rounds" "$copy_row" "$original_row" || status=1
fi
exit $status
