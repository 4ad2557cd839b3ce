#!/usr/bin/env bash
# Renders the product's mark (an SVG) into a Windows icon with the usual sizes from 16 to
# 256 pixels: rsvg-convert draws each size, ImageMagick's convert packs them.
#
#   scripts/render-icon.sh assets/icon.svg out/orveli.ico
set -euo pipefail
svg=$1
ico=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 20 24 32 40 48 64 96 128 256)
pictures=()
for size in "${sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio "$svg" --output "$work/$size.png"
  pictures+=("$work/$size.png")
done
convert "${pictures[@]}" "$work/icon.ico"
mv "$work/icon.ico" "$ico"
