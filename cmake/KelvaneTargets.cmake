# Shared helpers for the layer targets: every folder's sources are picked up by glob so a new
# file needs no CMake edit.

# Libraries every layer may call. Declared once here so that subsystems only link targets.
pkg_check_modules(KV_DEPS REQUIRED IMPORTED_TARGET
  libarchive libsodium zlib
  gio-2.0 icu-uc icu-i18n xcb xcb-keysyms xcb-xtest xcb-xfixes libopenjp2 libplist-2.0)
# PNG and TIFF read by rows: the platform layer's own decoders, and the tests' fixture writers.
pkg_check_modules(KV_ROWS REQUIRED IMPORTED_TARGET libpng libtiff-4)
# Libraries only a module or a helper program links (see kelvane_add_module).
pkg_check_modules(KV_OCR REQUIRED IMPORTED_TARGET tesseract lept)
pkg_check_modules(KV_VIDEO REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
pkg_check_modules(KV_PDF REQUIRED IMPORTED_TARGET poppler-qt6 poppler-cpp libqpdf)
# The PDF text helper program links poppler alone.
pkg_check_modules(KV_PDFTEXT REQUIRED IMPORTED_TARGET poppler-cpp)
pkg_check_modules(KV_EXIF REQUIRED IMPORTED_TARGET exiv2)
pkg_check_modules(KV_HEIF REQUIRED IMPORTED_TARGET libheif)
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

# kelvane_add_module(NAME SOURCES files... LIBS targets...): a part of the platform layer that links
# a large library, built as lib/kelvane/kelvane-NAME.so and loaded on first use
# (platform/LoadableModule.h). It links Qt and its own libraries only, never the layer libraries:
# a second copy of their state would live in it.
function(kelvane_add_module name)
  cmake_parse_arguments(MODULE "" "" "SOURCES;LIBS" ${ARGN})
  set(target kelvane-${name})
  add_library(${target} MODULE ${MODULE_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/kelvane
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Gui ${MODULE_LIBS})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  # Whatever links the platform layer can load the module.
  add_dependencies(kelvane_platform ${target})
endfunction()
