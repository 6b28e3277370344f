#!/bin/sh
# Review screenshots of the editor: every main page and the settings page in each language at
# 100 %, the content notice in each language, the first-run screen, the about box, and the
# mixer at every scale. (dialogshots draws the dialogs and notices.) Starts an Xvfb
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
    "$viewhost" --bundle "$bundle" "$@" --screenshot "$out/$name.png" --after 1200 >/dev/null
    echo "$out/$name.png"
}
for language in en de fr it es pt; do
    for page in kit mixer grooves settings; do
        shot "$page-$language-100" --page "$page" --language "$language" $close_notice
    done
    shot "notice-$language-100" --page mixer --language "$language"
done
# In a real window too: the first-run screen (no stored language) and the about box.
shot "first-run-window-100" --page mixer --language none
shot "about-window-en-100" --page mixer $close_notice --click 920,556
for scale in 80 100 125 150 175 200; do
    shot "mixer-en-$scale" --page mixer --scale "$scale" $close_notice
done
