#!/usr/bin/env bash
# Makes picture_fuzz's seeds, fuzz/seeds/picture_fuzz/: a small picture in
# each format and kind the picture files read, made by ImageMagick (bitmaps
# of 1, 4, 8, 24 and 32 bits, 8-bit run-length, JPEG baseline and
# progressive, GIF with two frames and a transparent colour, PNG with alpha
# and with a palette), a 4-bit run-length bitmap, which ImageMagick does not
# write, and a placeable metafile from metafile_fuzz's seeds.
# Same bytes on every run.
set -euo pipefail
here=$(dirname "$0")
seeds=$here/seeds/picture_fuzz
mkdir -p "$seeds"
picture=(-size 6x4 gradient:red-blue)
colourful=(-size 2x24 gradient:red-blue) # more colours than 16
no_dates=(-define png:exclude-chunks=date,time +set date:create +set date:modify)
convert "${picture[@]}" -type Bilevel BMP3:"$seeds/bitmap_1bit.bmp"
convert "${picture[@]}" -colors 16 -type Palette BMP3:"$seeds/bitmap_4bit.bmp"
convert "${colourful[@]}" -type Palette -compress None BMP3:"$seeds/bitmap_8bit.bmp"
convert "${colourful[@]}" -type Palette -compress RLE BMP3:"$seeds/bitmap_rle8.bmp"
convert "${picture[@]}" -type TrueColor BMP3:"$seeds/bitmap_24bit.bmp"
convert "${picture[@]}" -alpha set -channel A -evaluate set 50% +channel \
  -type TrueColorAlpha BMP:"$seeds/bitmap_32bit_v5.bmp"
convert "${picture[@]}" -quality 80 "$seeds/baseline.jpg"
convert "${picture[@]}" -quality 80 -interlace JPEG "$seeds/progressive.jpg"
convert "${picture[@]}" \( -size 6x4 xc:green \) -transparent green -loop 0 "$seeds/two_frames.gif"
convert "${picture[@]}" -alpha set -channel A -evaluate set 50% +channel "${no_dates[@]}" \
  PNG32:"$seeds/alpha.png"
convert "${picture[@]}" -colors 8 "${no_dates[@]}" PNG8:"$seeds/palette.png"
python3 - "$seeds/bitmap_rle4.bmp" <<'PY'
import struct, sys
# 4 x 2: a run of colours 1 and 2, end of line, a run of 3 and 4, end.
data = bytes([4, 0x12, 0, 0, 4, 0x34, 0, 1])
palette = b"".join(struct.pack("<BBBB", 16 * i, 255 - 16 * i, 8 * i, 0) for i in range(16))
info = struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 4, 2, len(data), 2835, 2835, 16, 0)
offset = 14 + len(info) + len(palette)
head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
open(sys.argv[1], "wb").write(head + info + palette + data)
PY
cp "$(ls "$here"/seeds/metafile_fuzz/* | head -n1)" "$seeds/placeable.wmf"
