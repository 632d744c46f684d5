# Sourced by the benches that drive the conversion run (run_bench): builds it, makes a work
# folder (removed on exit) with a program folder holding the built fp.dll and an output folder,
# and writes the generated clip of the given size and length (25 frames/s, a stereo tone), by
# default an MPEG-4 picture with MP3 sound; FFmpeg's encoder arguments after the name replace
# those.
#   source run_bench_setup.sh; bench_setup BUILD_DIR SIZE SECONDS CLIP_NAME [ENCODER_ARGUMENT...]
# Leaves $work and $clip set; bench_clip SIZE SECONDS CLIP_NAME [ENCODER_ARGUMENT...] writes one
# more clip into the work folder and sets $clip to it. A filter in $picture_filter (for example
# grain: "noise=alls=12:allf=t") is drawn over the test picture.
bench_setup() {
  local build=$1
  shift
  cmake --build "$build" --target run_bench >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/program" "$work/out"
  ln -s "$build/Vidora/fp.dll" "$work/program/fp.dll"
  bench_clip "$@"
}

bench_clip() {
  local size=$1 seconds=$2 name=$3
  shift 3
  local encoding=("$@")
  [ ${#encoding[@]} -gt 0 ] || encoding=(-c:v mpeg4 -q:v 5 -c:a libmp3lame)
  clip="$work/$name"
  ffmpeg -nostdin -v error -y \
      -f lavfi -i "testsrc=size=$size:rate=25:duration=$seconds${picture_filter:+,$picture_filter}" \
      -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
      -ac 2 "${encoding[@]}" -shortest "$clip"
}
