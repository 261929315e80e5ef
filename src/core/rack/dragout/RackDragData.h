#pragma once

#include "core/rack/RackPhotoItem.h"

#include <QFuture>
#include <QList>
#include <QMimeData>
#include <QStringList>

#include <functional>

namespace kelvane {

// What a drag of rack items offers: text items as their text, the others as files. The files are
// made off the UI thread from the moment the drag starts and handed over when the receiver asks
// for them, waiting then only for those not made yet. An item whose file could not be made is left
// out, and the user is told why, once.
class RackDragData : public QMimeData {
public:
    using Failed = std::function<void(const QString& failure)>;

    RackDragData(const QStringList& texts, const QList<QFuture<ExportedFile>>& files, Failed failed);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QList<QFuture<ExportedFile>> m_files;
    Failed m_failed;
    mutable bool m_told = false;
};

} // namespace kelvane
