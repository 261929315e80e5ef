#pragma once

// Exiv2's headers still use std::auto_ptr; include them through this header so the deprecation
// warnings stay confined to the library's own declarations.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <QString>

namespace kelvane {

// Silences Exiv2's warnings on stderr and sets up its XMP parser once, before any thread uses it.
void ensureExiv2Ready();

// Rewrites the image at `path` without its EXIF GPS data, keeping everything else. The new
// content goes to a fresh temporary file beside it that replaces the original only when
// complete; on failure the original is untouched and the temporary file removed.
bool removeGPSData(const QString& path);

} // namespace kelvane
