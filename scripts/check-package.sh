#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a person's apt would meet it:
# its control data, its AppStream description and whether its dependencies resolve.
#   check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  exit 1
}
packages=("$work"/vidora_*_amd64.deb)
[ -f "${packages[0]}" ] || { echo "no vidora_*_amd64.deb was made"; ls "$work"; exit 1; }
deb=${packages[0]}
echo "made $(basename "$deb")"

dpkg-deb --info "$deb"
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/vidora ./usr/lib/vidora/vidora ./usr/lib/vidora/fp.dll \
  ./usr/lib/vidora/mp.dll ./usr/share/applications/vidora.desktop \
  ./usr/share/icons/hicolor/scalable/apps/vidora.svg \
  ./usr/share/metainfo/org.vidora.Vidora.metainfo.xml; do
  grep -q " $path\( \|$\)" <<<"$contents" || { echo "the package lacks $path"; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 ffmpeg mplayer xdg-utils yt-dlp; do
  grep -q "$needed" <<<"$depends" || { echo "the package does not depend on $needed: $depends"; exit 1; }
done

# The files as installed, checked by their own tools.
dpkg-deb -x "$deb" "$work/root"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.vidora.Vidora.metainfo.xml"
desktop-file-validate "$work/root/usr/share/applications/vidora.desktop"
grep -q '^Exec="/usr/bin/vidora" %F$' "$work/root/usr/share/applications/vidora.desktop" || {
  echo "the desktop entry does not start /usr/bin/vidora"; exit 1;
}

# Resolves the dependencies against the machine's package lists without installing anything.
apt-get install --simulate -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
echo "apt-get install --simulate resolves $(basename "$deb")"
