#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed first because a fresh machine's lists may be empty.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # framework
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libgl-dev libegl-dev
  libxcb1-dev libx11-xcb-dev libxcb-xtest0-dev libxcb-keysyms1-dev libxkbcommon-dev
  adwaita-icon-theme
  # drags of other programs: the owner changes of the drag selection
  libxcb-xfixes0-dev
  # PDF, text recognition, images, archives, signatures
  libpoppler-qt6-dev libpoppler-cpp-dev poppler-utils libqpdf-dev qpdf
  libtesseract-dev tesseract-ocr-eng libleptonica-dev
  libexiv2-dev libimage-exiftool-perl libheif-dev libarchive-dev libsodium-dev
  libglib2.0-dev libicu-dev
  # compressed SVG, unpacked within a bound before it is checked
  zlib1g-dev
  # GIF writing with a real palette (Qt has no GIF writer)
  libgif-dev
  # JPEG 2000 input for the converter
  libopenjp2-7-dev
  # PNG and TIFF read by rows, so a large picture shrinks while it loads
  libpng-dev libtiff-dev
  # binary property lists for the data conversions
  libplist-dev
  # video frames for the GIF fallback
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # heif-enc, the reference the conversion benchmark compares against
  libheif-examples
  # external programs the program runs
  ffmpeg webp lame zip unzip tar libreoffice-writer-nogui libreoffice-calc-nogui udisks2
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth dbus dbus-x11 attr fonts-dejavu-core
  # msgfmt: tests compile the message catalogs they bind
  gettext
  # xmllint: tests check that every generated XML part is well-formed
  libxml2-utils
  # driving and photographing the real windows under Xvfb
  xdotool imagemagick x11-utils
  # a small EWMH window manager, for the commands that iconify and restore other programs' windows
  openbox
  # a compositing manager, to see the translucent materials as they blend with what lies behind
  xcompmgr
  # an XEmbed tray with a tinted panel, to see the status symbol on light and dark panels
  trayer
  # certificates for the updater's local HTTPS test server, and signing releases
  openssl
  # checking the desktop entries the program and scripts/install.sh write
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
