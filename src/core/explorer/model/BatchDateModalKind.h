#pragma once

#include <QStringList>

namespace kelvane {

// Which batch date dialog is open and for which files. The explorer model only holds it; the
// batch tools set, read and clear it.
struct BatchDateModalKind {
    enum class Case { shift, sequential, filenamePreview };

    Case kind = Case::shift;
    QStringList urls; // absolute paths of the files the dialog works on

    friend bool operator==(const BatchDateModalKind&, const BatchDateModalKind&) = default;
};

} // namespace kelvane
