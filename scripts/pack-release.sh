#!/usr/bin/env bash
# Packs a build as an update release and signs it.
#
#   scripts/pack-release.sh --new-key KEY.pem
#       makes an Ed25519 signing key and prints its public half
#   scripts/pack-release.sh --public-key KEY.pem
#       prints the public half of KEY.pem: the value for -DKELVANE_UPDATE_PUBLIC_KEYS=...
#   scripts/pack-release.sh --key KEY.pem --url DOWNLOAD_URL [--build BUILD_DIR] [--out DIR]
#                           [--notes TEXT] [--platform linux-ARCH]
#       writes DIR/kelvane-<version>-<platform>.tar.xz (the tree of one installed version) and
#       DIR/version.json, the manifest whose entry carries the signed release statement.
#       DOWNLOAD_URL is where the archive will be served (https).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=release-tree.sh
. "$here/release-tree.sh"

public_key() {
  openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | base64 -w0
  echo
}

case "${1:-}" in
  --new-key)
    [ -n "${2:-}" ] || { echo "usage: $0 --new-key KEY.pem" >&2; exit 2; }
    [ ! -e "$2" ] || { echo "$2 exists already" >&2; exit 1; }
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
    public_key "$2"
    exit 0 ;;
  --public-key)
    public_key "$2"
    exit 0 ;;
esac

key="" url="" build="${KELVANE_BUILD_DIR:-build}" out="." notes="" platform=""
while [ $# -gt 0 ]; do
  case "$1" in
    --key) key="$2"; shift 2 ;;
    --url) url="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --notes) notes="$2"; shift 2 ;;
    --platform) platform="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$key" ] && [ -n "$url" ] || { echo "usage: $0 --key KEY.pem --url DOWNLOAD_URL [options]" >&2; exit 2; }
case "$url" in https://?*) ;; *) echo "the download address must be https" >&2; exit 2 ;; esac

if [ -z "$platform" ]; then
  # The processor names the program itself uses for its manifest key.
  case "$(uname -m)" in
    aarch64) platform="linux-arm64" ;;
    i?86) platform="linux-i386" ;;
    *) platform="linux-$(uname -m)" ;;
  esac
fi
binary=$(kelvane_binary "$build")
version=$(kelvane_version "$build")
mkdir -p "$out"
archive="$out/kelvane-$version-$platform.tar.xz"
[ ! -e "$archive" ] || { echo "$archive exists already" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
make_release_tree "$binary" "$work/tree"
tar --create --xz --file "$archive" --owner=0 --group=0 --numeric-owner --sort=name -C "$work/tree" .

size=$(stat -c %s "$archive")
sha256=$(sha256sum "$archive" | cut -d' ' -f1)
printf 'product=kelvane\nplatform=%s\nversion=%s\nsize=%s\nsha256=%s\n' \
  "$platform" "$version" "$size" "$sha256" >"$work/statement"
openssl pkeyutl -sign -inkey "$key" -rawin -in "$work/statement" -out "$work/signature"
signature=$(base64 -w0 "$work/signature")

json_string() {
  # Escapes backslash, quote and control characters for a JSON string.
  printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/\t/\\t/g' | awk 'NR > 1 { printf "\\n" } { printf "%s", $0 }'
}
statement=$(json_string "$(cat "$work/statement")")
notes_json="null"
[ -z "$notes" ] || notes_json="\"$(json_string "$notes")\""
cat >"$out/version.json" <<JSON
{
  "$platform": {
    "version": "$(json_string "$version")",
    "downloadUrl": "$(json_string "$url")",
    "notes": $notes_json,
    "release": "$statement\\n",
    "signature": "$signature"
  }
}
JSON
echo "Wrote $archive and $out/version.json"
