# Shared helpers for the layer targets: every folder's sources are picked up by glob so a new
# file needs no CMake edit.

# Libraries every layer may call. Declared once here so that subsystems only link targets.
pkg_check_modules(KV_DEPS REQUIRED IMPORTED_TARGET
  poppler-qt6 poppler-cpp libqpdf tesseract lept exiv2 libheif libarchive libsodium
  gio-2.0 icu-uc icu-i18n xcb xcb-keysyms xcb-xtest xcb-xfixes libopenjp2 libplist-2.0
  libavformat libavcodec libswscale libavutil)
# giflib ships no pkg-config file.
find_package(GIF REQUIRED)

function(kelvane_glob_sources out_var dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
    "${dir}/*.cpp" "${dir}/*.h")
  set(${out_var} ${_srcs} PARENT_SCOPE)
endfunction()

function(kelvane_precompile target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QDateTime>
    <QtCore/QDir> <QtCore/QFileInfo> <QtCore/QJsonObject> <QtCore/QJsonArray>
    <QtCore/QJsonDocument> <QtCore/QMutex> <QtCore/QUrl> <QtCore/QTimer>
    <memory> <optional> <functional> <vector>)
endfunction()
