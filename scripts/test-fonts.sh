#!/usr/bin/env bash
# Fetches the font families the tests lay the windows out with besides DejaVu
# Sans (Noto Sans, Cantarell, Liberation Sans, Nimbus Sans: the desktops'
# usual fonts; URW Gothic, a wide one, in its regular face) into tests/fonts,
# a folder the tests load them from. The packages are downloaded and unpacked
# there, not installed: the fonts the machine's programs get stay as they are.
# Nothing is fetched when the folder already holds every file.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=tests/fonts

packages=(fonts-noto-core fonts-cantarell fonts-liberation2 fonts-urw-base35)
# Each family's regular and bold faces, as the packages place them.
files=(
  usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf
  usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf
  usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
  usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
  usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf
  usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf
  usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf
)

missing=0
for f in "${files[@]}"; do [ -f "$dest/$(basename "$f")" ] || missing=1; done
if [ "$missing" -eq 0 ]; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
download() { (cd "$work" && apt-get download -qq "${packages[@]}"); }
if ! download 2>/dev/null; then
  # A fresh machine may not have read the package lists yet.
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  download
fi
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done

mkdir -p "$dest"
for f in "${files[@]}"; do cp "$work/root/$f" "$dest/"; done
echo "Test fonts in $dest: ${files[*]##*/}"
