#!/usr/bin/env bash
# Installs a build of Kelvane for the current user, in the layout the updater can replace:
#   $XDG_DATA_HOME/kelvane/versions/<version>/   the version's files
#   $XDG_DATA_HOME/kelvane/current               link to the active version (previous: the one before)
#   ~/.local/bin/kelvane                         launcher (a link to current/bin/kelvane)
#   $XDG_DATA_HOME/applications/kelvane.desktop  desktop entry
# Usage: scripts/install.sh [BUILD_DIR]   (default: build)
# A version folder that exists already is never written into: the new copy gets a free name.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=release-tree.sh
. "$here/release-tree.sh"

build="${1:-${KELVANE_BUILD_DIR:-build}}"
binary=$(kelvane_binary "$build")
version=$(kelvane_version "$build")
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
root="$data_home/kelvane"

umask 022
mkdir -p "$root/versions"
chmod 0755 "$root" "$root/versions"

staging=$(mktemp -d "$root/.staging-XXXXXX")
trap 'rm -rf -- "$staging"' EXIT
make_release_tree "$binary" "$staging/tree"

# Move the tree into place without replacing anything.
name="$version"
n=1
until mv -T --no-clobber "$staging/tree" "$root/versions/$name" 2>/dev/null && [ ! -e "$staging/tree" ]; do
  n=$((n + 1))
  name="$version~$n"
  if [ "$n" -gt 100 ]; then
    echo "no free name for $version in $root/versions" >&2
    exit 1
  fi
done

# Switch the links atomically: a new link under a temporary name, renamed over the old one.
switch_link() {
  local link="$1" target="$2" temporary="$root/.link-$$-$1"
  ln -s "$target" "$temporary"
  mv -T "$temporary" "$root/$link"
}
if [ -L "$root/current" ]; then
  switch_link previous "$(readlink "$root/current")"
fi
switch_link current "versions/$name"

# The launcher: only ever our own link is replaced.
mkdir -p "$HOME/.local/bin"
launcher="$HOME/.local/bin/kelvane"
if [ -e "$launcher" ] && [ ! -L "$launcher" ]; then
  echo "left $launcher alone: it is not a link this script made" >&2
else
  ln -sfn "$root/current/bin/kelvane" "$launcher"
fi

# A desktop entry's Exec value: the path as is when it needs no quoting, else quoted and escaped.
exec_value() {
  case "$1" in
    *[!A-Za-z0-9/._+-]*)
      local escaped
      escaped=$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')
      printf '"%s"' "$escaped" ;;
    *) printf '%s' "$1" ;;
  esac
}

applications="$data_home/applications"
mkdir -p "$applications"
entry=$(mktemp "$applications/.kelvane.desktop.XXXXXX")
cat >"$entry" <<ENTRY
[Desktop Entry]
Type=Application
Name=Kelvane
Comment=Files what lands in your folders and keeps a rack of screenshots
Exec=$(exec_value "$root/current/bin/kelvane")
Icon=$root/current/share/icons/hicolor/scalable/apps/kelvane.svg
Categories=Utility;
Terminal=false
ENTRY
chmod 0644 "$entry"
mv -T "$entry" "$applications/kelvane.desktop"

echo "Installed Kelvane $version in $root/versions/$name; start it with $launcher"
