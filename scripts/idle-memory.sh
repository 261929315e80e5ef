#!/usr/bin/env bash
# Where the program's resident memory goes when idle, in a private X server with a throw-away
# HOME whose Downloads holds 100 files of six types: 10 s after launch with the explorer open on
# Downloads, then 10 s after the explorer is closed (tray only). For each phase: the totals of
# /proc/<pid>/smaps_rollup and the largest mappings (Rss, Pss in kB).
# Usage: scripts/idle-memory.sh <kelvane binary> [number of mappings, default 25]
set -euo pipefail

binary=$(realpath "$1")
top="${2:-25}"
source "$(dirname "$0")/private-desktop.sh"

for i in $(seq 17); do
    for type in txt zip mp3 json sh odt; do
        touch "$HOME/Downloads/file$i.$type"
    done
done
rm -f "$HOME"/Downloads/file17.{sh,odt} # 100 files

dbus-run-session -- "$binary" > "$work/kelvane.log" 2>&1 &
app=$!
pid=""
for _ in $(seq 100); do
    pid=$(pgrep -P "$app" -x kelvane || true)
    [ -n "$pid" ] && xdotool search --name '^Kelvane Status$' > /dev/null 2>&1 && break
    sleep 0.2
done
[ -n "$pid" ] || { echo "the program never started" >&2; cat "$work/kelvane.log" >&2; exit 1; }

report() {
    echo "== $1"
    grep -E '^(Rss|Pss|Pss_Anon|Pss_File|Pss_Shmem):' /proc/"$pid"/smaps_rollup
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "") ? "[anonymous]" : $6 }
         /^Rss:/ { rss[name] += $2 } /^Pss:/ { pss[name] += $2 }
         END { for (n in rss) printf "%8d %8d  %s\n", rss[n], pss[n], n }' /proc/"$pid"/smaps |
        sort -rn | head -n "$top"
    echo "mapped shared objects: $(grep -c '\.so' <(awk '{print $6}' /proc/"$pid"/maps | sort -u))"
}

sleep 10
report "explorer open on 100 files"

explorer=""
for window in $(xdotool search --name '^Kelvane$' 2>/dev/null); do
    xdotool getwindowgeometry "$window" | grep -q 'Geometry: [0-9]\{3,\}x' && explorer=$window
done
[ -n "$explorer" ] || { echo "no explorer window" >&2; exit 1; }
xdotool windowfocus --sync "$explorer"
xdotool key ctrl+w
sleep 10
report "tray only (explorer closed)"
