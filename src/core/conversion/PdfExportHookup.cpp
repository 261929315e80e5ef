#include "core/conversion/PdfExportHookup.h"

namespace kelvane {

// The layout-preserving writers are not built yet: the HTML target fails and DOCX falls back to
// the document's plain text.
bool exportLayoutPreservingHTML(const QString&, const QString&, const QString&) {
    return false;
}

bool exportLayoutPreservingDOCX(const QString&, const QString&, const QString&) {
    return false;
}

} // namespace kelvane
