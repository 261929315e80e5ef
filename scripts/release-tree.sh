# Shared by install.sh and pack-release.sh (sourced, not run): the layout of one installed version.
#   <tree>/bin/kelvane                                   the program
#   <tree>/lib/kelvane/kelvane-*.so                      its modules, loaded on first use
#   <tree>/lib/kelvane/kelvane-pdftext                   its helper that reads PDF text
#   <tree>/share/icons/hicolor/scalable/apps/kelvane.svg its icon

# kelvane_binary BUILD_DIR: the program a build made.
kelvane_binary() {
  local build="$1"
  for candidate in "$build/src/kelvane" "$build/kelvane"; do
    if [ -f "$candidate" ] && [ -x "$candidate" ]; then
      echo "$candidate"
      return 0
    fi
  done
  echo "no kelvane program in $build (build it first)" >&2
  return 1
}

# kelvane_version BUILD_DIR: the project version the build was configured with.
kelvane_version() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
  if [ -z "$version" ]; then
    echo "no project version in $1/CMakeCache.txt" >&2
    return 1
  fi
  echo "$version"
}

# make_release_tree BINARY TREE: fills the new folder TREE with one version's files.
make_release_tree() {
  local binary="$1" tree="$2" source_dir
  source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  mkdir -m 0755 "$tree" "$tree/bin"
  install -m 0755 "$binary" "$tree/bin/kelvane"
  # The build puts the modules at the same place relative to the program.
  local modules
  modules="$(dirname "$binary")/../lib/kelvane"
  mkdir -p -m 0755 "$tree/lib/kelvane"
  install -m 0644 "$modules"/kelvane-*.so "$tree/lib/kelvane/"
  install -m 0755 "$modules/kelvane-pdftext" "$tree/lib/kelvane/"
  mkdir -p -m 0755 "$tree/share/icons/hicolor/scalable/apps"
  install -m 0644 "$source_dir/resources/icons/status-item.svg" "$tree/share/icons/hicolor/scalable/apps/kelvane.svg"
}
