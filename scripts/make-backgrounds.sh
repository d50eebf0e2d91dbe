#!/usr/bin/env bash
# Makes the program's own backdrop pictures (brown tones for the ...OnBrown palette) with ImageMagick.
# The results are kept in resources/; run this only to make them anew.
set -euo pipefail
cd "$(dirname "$0")/../resources"
make_one() { # name width height
    convert -seed 6 -size "$2x$3" gradient:'#7a5533'-'#2b1a0e' \
        \( -size "$2x$3" plasma:fractal -blur 0x6 -colorspace gray -auto-level \
           -evaluate multiply 0.35 -evaluate add 32768 \) \
        -compose overlay -composite -strip -depth 8 "PNG24:$1.png"
}
make_one background6 1222 800
make_one background6_2048x1152 2048 1152
