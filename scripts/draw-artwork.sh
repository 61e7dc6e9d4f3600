#!/usr/bin/env bash
# Redraws the wallet's compiled-in pictures into resources/images/ and refreshes the application font
# in fonts/. The results are committed, so a build never runs this; run it only to change the art.
#
# Needs ImageMagick (Debian package imagemagick) and the DejaVu fonts (Debian fonts-dejavu-core):
#   apt-get install -y --no-install-recommends imagemagick fonts-dejavu-core
# ImageMagick is a drawing tool here, not a build dependency, which is why install-deps.sh leaves it out.
#
# The application font fonts/fantastic_sans_mono.ttf is not drawn: it is DejaVu Sans Mono, copied as it
# is from fonts-dejavu-core (/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf), and its licence goes
# beside it as fonts/LICENSE-DejaVu.txt. We picked it because it is freely licensed and covers Cyrillic.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
images="$root/resources/images"
fonts="$root/fonts"
dejavu=/usr/share/fonts/truetype/dejavu
sans="$dejavu/DejaVuSans.ttf"
sansBold="$dejavu/DejaVuSans-Bold.ttf"

# Prefer Debian's own binary: a wrapper of the same name earlier on PATH may not draw everything.
im=/usr/bin/convert
[ -x "$im" ] || im=$(command -v convert || true)
if [ -z "$im" ] || ! "$im" -version 2>/dev/null | grep -q ImageMagick; then
  echo "draw-artwork.sh needs ImageMagick: apt-get install -y --no-install-recommends imagemagick" >&2
  exit 1
fi
for f in "$sans" "$sansBold" "$dejavu/DejaVuSansMono.ttf" /usr/share/doc/fonts-dejavu-core/copyright; do
  [ -r "$f" ] || { echo "draw-artwork.sh needs fonts-dejavu-core ($f is missing)" >&2; exit 1; }
done

indigo='#2b2f77'
accent='#4f5fc2'
light='#7d8be0'

mkdir -p "$images" "$fonts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The coin mark, drawn once at 285 x 285 so the splash and the window icon show the same thing:
# a rim shaded from light to deep indigo, a white face with a thin inner ring and a bold "M" stroke.
"$im" -size 285x285 gradient:"$light"-"$indigo" -alpha set \
  \( -size 285x285 xc:none -fill white -draw "circle 142.5,142.5 142.5,8" \) \
  -compose DstIn -composite -compose Over \
  -fill white -draw "circle 142.5,142.5 142.5,30" \
  -fill none -stroke "$accent" -strokewidth 5 -draw "circle 142.5,142.5 142.5,42" \
  -stroke "$indigo" -strokewidth 20 \
  -draw "stroke-linejoin round stroke-linecap round polyline 92,186 92,100 142.5,152 193,100 193,186" \
  -strip PNG32:"$work/coin.png"

cp "$work/coin.png" "$images/favicon.png"
# The same mark for the desktop menu, at a size the icon theme has a folder for (installed, not
# compiled in).
mkdir -p "$root/packaging"
"$im" "$work/coin.png" -resize 256x256 -strip PNG32:"$root/packaging/morvek-light.png"

# Splash: a calm diagonal gradient, two faint rings for depth, the coin and the name.
"$im" -size 600x346 -define gradient:angle=135 gradient:"$indigo"-"$accent" \
  -fill none -stroke 'rgba(255,255,255,0.07)' -strokewidth 36 -draw "circle 520,300 520,120" \
  -stroke 'rgba(255,255,255,0.05)' -strokewidth 24 -draw "circle 60,20 60,-110" \
  \( "$work/coin.png" -resize 170x170 \) -geometry +50+88 -composite \
  -stroke none -fill white -font "$sansBold" -pointsize 44 -gravity NorthWest \
  -annotate +250+136 "Morvek Light" \
  -fill 'rgba(255,255,255,0.75)' -font "$sans" -pointsize 20 -annotate +252+196 "MVK · yrc20 · yrc721" \
  -strip PNG24:"$images/mv-lite-flash.png"

# Settings gear: drawn as a white-on-black mask at four times the size, then coloured and shrunk so the
# teeth keep smooth edges at 55 x 55.
teeth=""
for a in 0 45 90 135 180 225 270 315; do
  teeth+="push graphic-context translate 110,110 rotate $a roundrectangle -17,-104 17,-60 5,5 pop graphic-context "
done
"$im" -size 220x220 xc:black -fill white -draw "$teeth" \
  -draw "circle 110,110 110,34" -fill black -draw "circle 110,110 110,78" \
  -background "$accent" -alpha shape -resize 55x55 -strip PNG32:"$images/settings.png"

# NFT row icon: a hexagonal frame with "NFT" inside, drawn large and shrunk for the same reason.
hex=""
for i in 0 1 2 3 4 5; do
  hex+=$(awk -v i="$i" 'BEGIN { a = (60 * i - 90) * 3.14159265 / 180; printf "%.1f,%.1f ", 200 + 180 * cos(a), 200 + 180 * sin(a) }')
done
"$im" -size 400x400 xc:none \
  -fill "$accent" -stroke "$indigo" -strokewidth 16 -draw "stroke-linejoin round polygon $hex" \
  -stroke none -fill white -font "$sansBold" -pointsize 112 -gravity center -annotate +0+4 "NFT" \
  -resize 100x100 -strip PNG32:"$images/nft.png"

# Missing NFT picture: a light grey card with a picture glyph struck through and a short caption.
"$im" -size 320x240 xc:'#eeeeef' \
  -fill none -stroke '#c9cad3' -strokewidth 2 -draw "roundrectangle 1,1 318,238 10,10" \
  -stroke '#9a9cab' -strokewidth 6 -draw "roundrectangle 110,48 210,128 8,8" \
  -stroke none -fill '#9a9cab' -draw "circle 186,72 186,62" \
  -draw "polygon 118,122 146,86 168,110 180,98 202,122" \
  -stroke '#eeeeef' -strokewidth 14 -draw "stroke-linecap round line 100,144 220,34" \
  -stroke '#c0392b' -strokewidth 6 -draw "stroke-linecap round line 100,144 220,34" \
  -stroke none -fill '#6b6d7a' -font "$sans" -pointsize 20 -gravity North -annotate +0+170 "Нет изображения" \
  -strip PNG24:"$images/not_support.png"

# Loading spinner: twelve rounded segments around a ring; the darkest one steps a place clockwise each
# frame and the rest fade behind it. The fading is done with colour, not alpha, because GIF
# transparency is all or nothing; antialiasing is off so the palette stays tiny and the file small.
shades=('#2b2f77' '#3a4196' '#4f5fc2' '#6574cc' '#7c89d5' '#939edd' '#aab2e5' '#bec4ec' '#cfd4f1' '#dde1f6' '#e6e9f9' '#eceefb')
frames=()
for f in $(seq 0 11); do
  draw=""
  for s in $(seq 0 11); do
    age=$(( (f - s + 12) % 12 ))
    start=$(( s * 30 - 90 - 10 ))
    draw+="stroke '${shades[$age]}' ellipse 400,400 290,290 $start,$(( start + 20 )) "
  done
  "$im" -size 800x800 xc:none +antialias -fill none -strokewidth 70 -draw "stroke-linecap round $draw" \
    "$work/frame$(printf %02d "$f").png"
  frames+=("$work/frame$(printf %02d "$f").png")
done
"$im" -dispose Background -delay 8 "${frames[@]}" -loop 0 \
  "$images/loading.gif"

cp "$dejavu/DejaVuSansMono.ttf" "$fonts/fantastic_sans_mono.ttf"
dejavuVersion=$(dpkg-query -W -f='${Version}' fonts-dejavu-core 2>/dev/null || echo unknown)
{
  echo "fantastic_sans_mono.ttf is DejaVu Sans Mono as packaged by Debian (fonts-dejavu-core $dejavuVersion),"
  echo "copied unchanged under a new file name. Its copyright and licence follow."
  echo
  cat /usr/share/doc/fonts-dejavu-core/copyright
} > "$fonts/LICENSE-DejaVu.txt"

for f in mv-lite-flash.png favicon.png settings.png loading.gif nft.png not_support.png; do
  echo "wrote resources/images/$f"
done
echo "wrote packaging/morvek-light.png"
echo "wrote fonts/fantastic_sans_mono.ttf fonts/LICENSE-DejaVu.txt"
