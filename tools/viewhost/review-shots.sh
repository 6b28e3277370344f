#!/bin/sh
# Review screenshots of the editor: every main page and the settings page in each language at
# 100 %, the content notice in each language, the first-run screen, the about box, the mixer at
# every scale, and the grooves page with a chosen groove and a filled composer in English and
# German at 100 % and 200 %. (dialogshots draws the dialogs and notices.) Starts an Xvfb
# server of its own.
# usage: review-shots.sh VIEWHOST BUNDLE OUTDIR
set -eu
viewhost=$1
bundle=$2
out=$3
mkdir -p "$out"
display=:$(( ($$ % 400) + 150 ))
Xvfb "$display" -screen 0 2000x1300x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display"
# The build tree's bundle has no drum sounds: the click closes the content notice.
close_notice="--click 475,376"
shot() {
    name=$1
    shift
    "$viewhost" --bundle "$bundle" "$@" --screenshot "$out/$name.png" --after 2000 >/dev/null
    echo "$out/$name.png"
}
for language in en de fr it es pt; do
    for page in kit mixer grooves settings; do
        shot "$page-$language-100" --page "$page" --language "$language" $close_notice
    done
    shot "notice-$language-100" --page mixer --language "$language"
done
# The mapping panels: Snare's ALT 1 stepped down onto Kick's note (a duplicate, selected),
# OK with it (the duplicate dialog), Kick's main note removed and OK (the main-notes dialog),
# and the e-drums panel with the choke note selected. Positions are of the unscaled editor.
settings="--click 865,556 --click 472,348"
duplicate="--click 550,136 --click 586,143 --click 586,143 --click 586,143"
for language in en de; do
    for scale in 100 200; do
        shot "mapping-duplicate-$language-$scale" --page mixer --language "$language" \
            --scale "$scale" $close_notice $settings $duplicate
        shot "dialog-duplicate-$language-$scale" --page mixer --language "$language" \
            --scale "$scale" $close_notice $settings $duplicate --click 603,538
        shot "dialog-main-empty-$language-$scale" --page mixer --language "$language" \
            --scale "$scale" $close_notice $settings --click 470,113 --click 432,113 \
            --click 477,323 --click 603,538
        shot "edrums-selected-$language-$scale" --page mixer --language "$language" \
            --scale "$scale" $close_notice $settings --click 236,110 --click 475,367
    done
done
# In a real window too: the first-run screen (no stored language) and the about box.
shot "first-run-window-100" --page mixer --language none
shot "about-window-en-100" --page mixer $close_notice --click 920,556
for scale in 80 100 125 150 175 200; do
    shot "mixer-en-$scale" --page mixer --scale "$scale" $close_notice
done
# The grooves page: two grooves and a fill of one style dragged onto the composer strip, then
# another style chosen (its grooves listed, the hint over the fill list in the language).
composer="--click 101,154 --click 394,135 --drag 394,116,600,480 --drag 394,135,800,480"
composer="$composer --drag 717,154,880,480 --click 101,173"
for language in en de; do
    for scale in 100 200; do
        shot "composer-$language-$scale" --page grooves --language "$language" --scale "$scale" \
            $close_notice $composer
    done
done
