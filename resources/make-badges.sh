#!/usr/bin/env bash
# Draws the send-state badge strips (needs ImageMagick; the build uses the GIFs).
# Four square frames: sending (two opposite arrows), sent (check on green), failed
# (cross on orange), no answer (hourglass on red). The background is the badge's transparent key colour RGB(1,2,3).
set -euo pipefail
cd "$(dirname "$0")"
strip() {  # file frame-size
    local s=$2 w=$(( $2 * 4 )) m=$(( $2 - 1 )) h=$(( 3 * $2 ))
    convert -size "${w}x${s}" 'xc:rgb(1,2,3)' +antialias \
        -fill 'rgb(40,120,255)' -stroke 'rgb(40,120,255)' -strokewidth 1 \
        -draw "line 1,$(( s / 3 )) $(( m - 1 )),$(( s / 3 ))" \
        -draw "polygon $(( m - 1 )),$(( s / 3 )) $(( m - s / 4 - 1 )),1 $(( m - s / 4 - 1 )),$(( s * 2 / 3 - 1 ))" \
        -draw "line 1,$(( s * 2 / 3 )) $(( m - 1 )),$(( s * 2 / 3 ))" \
        -draw "polygon 1,$(( s * 2 / 3 )) $(( s / 4 + 1 )),$(( s / 3 + 1 )) $(( s / 4 + 1 )),$(( m - 1 ))" \
        -stroke none -fill 'rgb(0,160,0)' -draw "roundrectangle $s,0 $(( s + m )),$m 2,2" \
        -stroke white -strokewidth $(( s / 8 + 1 )) -fill none \
        -draw "polyline $(( s + s / 5 )),$(( s / 2 )) $(( s + s * 2 / 5 )),$(( s * 3 / 4 )) $(( s + s * 4 / 5 )),$(( s / 4 ))" \
        -stroke none -fill 'rgb(255,140,0)' -draw "roundrectangle $(( 2 * s )),0 $(( 2 * s + m )),$m 2,2" \
        -stroke white -strokewidth $(( s / 8 + 1 )) \
        -draw "line $(( 2 * s + s / 4 )),$(( s / 4 )) $(( 2 * s + m - s / 4 )),$(( m - s / 4 ))" \
        -draw "line $(( 2 * s + s / 4 )),$(( m - s / 4 )) $(( 2 * s + m - s / 4 )),$(( s / 4 ))" \
        -stroke none -fill 'rgb(200,30,30)' -draw "roundrectangle $h,0 $(( h + m )),$m 2,2" \
        -fill white \
        -draw "polygon $(( h + s / 4 )),$(( s / 5 )) $(( h + m - s / 4 )),$(( s / 5 )) $(( h + s / 2 )),$(( s / 2 ))" \
        -draw "polygon $(( h + s / 4 )),$(( m - s / 5 )) $(( h + m - s / 4 )),$(( m - s / 5 )) $(( h + s / 2 )),$(( s / 2 ))" \
        -type Palette "$1"
}
strip badges.gif 10
strip badges_hires.gif 16
