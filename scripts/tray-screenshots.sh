#!/usr/bin/env bash
# Photographs the status symbol in an XEmbed tray (trayer) on a light and on a dark panel, alone
# and with the rack's count, in a private X server with a throw-away HOME. Each picture is the
# panel's right end, enlarged three times with square pixels.
# Usage: scripts/tray-screenshots.sh <kelvane binary> <output folder>
set -euo pipefail

binary=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
source "$(dirname "$0")/private-desktop.sh"
eval "$(dbus-launch --sh-syntax)"
trap 'kill "${app:-}" "${tray:-}" "${xvfb:-}" "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; rm -rf "$work"' EXIT

width=$(xdpyinfo | awk '/dimensions:/ { split($2, size, "x"); print size[1] }')
panel=120

# One text clip on the rack, so that the count shows.
seed_rack() {
    local rack="$XDG_DATA_HOME/Pindle/Rack" now
    mkdir -p "$rack"
    now=$(( $(date +%s) - 978307200 ))
    printf '[{"id": "%s", "name": "Note", "date": %s, "isPinned": false, "copiedText": "hello"}]\n' \
        "$(cat /proc/sys/kernel/random/uuid)" "$now" > "$rack/rack_items.json"
}

shoot() {
    local name="$1" tint="$2"
    trayer --edge top --align right --widthtype pixel --width "$panel" --heighttype pixel --height 28 \
        --tint "0x$tint" --transparent true --alpha 0 --SetDockType true > "$work/trayer.log" 2>&1 &
    tray=$!
    local id=""
    for _ in $(seq 50); do
        id=$(xdotool search --name '^panel$' 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "trayer never showed its panel" >&2; cat "$work/trayer.log" >&2; exit 1; }
    "$binary" > "$work/kelvane.log" 2>&1 &
    app=$!
    # The program's icon window is embedded in the panel once it has started.
    for _ in $(seq 100); do
        xwininfo -tree -id "$id" | grep -q '"Kelvane"' && break
        sleep 0.2
    done
    sleep 1
    import -window root -crop "${panel}x28+$((width - panel))+0" +repage -filter point -resize 300% "$out/$name.png"
    kill "$app" "$tray"
    wait "$app" "$tray" 2>/dev/null || true
}

shoot tray-light f0f0f0
shoot tray-dark 202020
seed_rack
shoot tray-light-count f0f0f0
shoot tray-dark-count 202020
echo "pictures in $out"
