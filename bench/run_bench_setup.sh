# Sourced by the benches that drive the conversion run (run_bench): builds it, makes a work
# folder (removed on exit) with a program folder holding the built fp.dll and an output folder,
# and writes the generated clip (MPEG-4 picture, MP3 sound) of the given size and length.
#   source run_bench_setup.sh; bench_setup BUILD_DIR SIZE SECONDS CLIP_NAME
# Leaves $work and $clip set.
bench_setup() {
  local build=$1 size=$2 seconds=$3 name=$4
  cmake --build "$build" --target run_bench >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/program" "$work/out"
  ln -s "$build/Vidora/fp.dll" "$work/program/fp.dll"
  clip="$work/$name"
  ffmpeg -nostdin -v error -y \
      -f lavfi -i "testsrc=size=$size:rate=25:duration=$seconds" \
      -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
      -ac 2 -c:v mpeg4 -q:v 5 -c:a libmp3lame -shortest "$clip"
}
