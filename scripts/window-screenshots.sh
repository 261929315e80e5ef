#!/usr/bin/env bash
# Photographs the explorer with its toolbar captions, the settings window, one picture per pane
# and one of each pane scrolled to its end, and the power-rename dialog over the explorer, in a
# private X server with a throw-away HOME. Everything but the scrolling is reached from the keyboard.
# Usage: scripts/window-screenshots.sh <kelvane binary> <output folder> [language code, e.g. el]
set -euo pipefail

binary=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
source "$(dirname "$0")/private-desktop.sh"

# A folder of camera names for the rename dialog, opened by the explorer at launch.
photos="$HOME/Downloads/Trip"
mkdir -p "$photos"
for i in $(seq -w 1 12); do : > "$photos/IMG_20$i beach.jpg"; done
printf '{"lastExplorerFolderPath": {"string": "%s"}, "appLanguage": {"string": "%s"}, "showToolbarLabels": {"bool": true}}\n' \
    "$photos" "${3:-system}" > "$XDG_CONFIG_HOME/Pindle/defaults.json"

dbus-run-session -- "$binary" > "$work/kelvane.log" 2>&1 &
app=$!

window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true; }
wait_for() {
    local id=""
    for _ in $(seq 100); do
        id=$(window "$1")
        [ -n "$id" ] && break
        sleep 0.2
    done
    [ -n "$id" ] || { echo "no window \"$1\"" >&2; cat "$work/kelvane.log" >&2; exit 1; }
    echo "$id"
}
shoot() { import -window "$1" "$out/$2.png"; }

explorer=$(wait_for Kelvane)
sleep 1.5
shoot "$explorer" explorer
xdotool windowfocus --sync "$explorer"
xdotool key ctrl+comma
settings=$(wait_for "Kelvane Settings")
xdotool windowfocus --sync "$settings"
sleep 0.5
# The search field has the keyboard; Tab reaches the pane list, Home its first row.
xdotool key Tab Home
for pane in general rules custom-rules media shortcuts notifications about; do
    sleep 0.6
    shoot "$settings" "settings-$pane"
    # The wheel over the pane, which leaves the keyboard on the pane list.
    xdotool mousemove --window "$settings" 440 300 click --repeat 20 5
    sleep 0.3
    shoot "$settings" "settings-$pane-end"
    xdotool click --repeat 20 4
    xdotool key Down
done

# Out of the way: without a window manager nothing stacks the explorer over it again.
xdotool windowmove "$settings" 1300 0
xdotool windowfocus --sync "$explorer"
sleep 0.3
xdotool key ctrl+a
sleep 0.3
xdotool key ctrl+shift+r
sleep 1
shoot "$explorer" power-rename
# The dialog has the keyboard; four steps on lies the Find field.
xdotool key Tab Tab Tab Tab
xdotool type --delay 40 "beach"
xdotool key Tab
xdotool type --delay 40 "sea"
sleep 0.8
shoot "$explorer" power-rename-preview
