#!/usr/bin/env bash
# Photographs the open popover, one picture per tab, in a private X server with a throw-away
# HOME, and prints the program's idle resident memory with the popover built.
# Usage: scripts/popover-screenshots.sh <kelvane binary> <output folder>
set -euo pipefail

binary=$(realpath "$1")
out=$(mkdir -p "$2" && realpath "$2")
source "$(dirname "$0")/private-desktop.sh"

dbus-run-session -- "$binary" > "$work/kelvane.log" 2>&1 &
app=$!

button=""
for _ in $(seq 100); do
    button=$(xdotool search --name '^Kelvane Status$' 2>/dev/null | head -n1 || true)
    [ -n "$button" ] && break
    sleep 0.2
done
[ -n "$button" ] || { echo "the status button never appeared" >&2; cat "$work/kelvane.log" >&2; exit 1; }
# The explorer opens at launch; leave it be and open the popover from the button.
sleep 1
eval "$(xdotool getwindowgeometry --shell "$button")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 1

# The first tab has the keyboard when the popover opens; Tab walks on to the next tab and Space
# selects it.
for tab in triage media history tools; do
    [ "$tab" = triage ] || xdotool key Tab
    xdotool key space
    sleep 0.6
    import -window root "$out/popover-$tab.png"
done

sleep 10
pid=$(pgrep -P "$app" -x kelvane || pgrep -f "^$binary" | head -n1)
echo "idle resident memory with the popover built: $(awk '/VmRSS/ {print $2, $3}' /proc/"$pid"/status)"
