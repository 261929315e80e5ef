/*
 * Serves dragged items as mime data: the text is stored at construction, while the file list is
 * built from the futures on each request.
 */
#include "core/rack/dragout/RackDragData.h"

namespace kelvane {

namespace {
const QString kUriList = QStringLiteral("text/uri-list");
} // namespace

RackDragData::RackDragData(const QStringList& texts, const QList<QFuture<ExportedFile>>& files, Failed failed)
    : m_files(files), m_failed(std::move(failed)) {
    if (!texts.isEmpty())
        setText(texts.join(QLatin1Char('\n')));
}

QStringList RackDragData::formats() const {
    QStringList formats = QMimeData::formats();
    // The base class is never given the file list, so its format is added here; hasFormat goes
    // through formats() and so agrees.
    if (!m_files.isEmpty())
        formats.prepend(kUriList);
    return formats;
}

bool RackDragData::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

QVariant RackDragData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != kUriList || m_files.isEmpty())
        return QMimeData::retrieveData(mimeType, type);
    // The list as a file manager reads it; the toolkit turns it into URLs where those are asked for.
    QByteArray list;
    QStringList failures;
    for (const QFuture<ExportedFile>& future : m_files) {
        // result() blocks until this file is made.
        const ExportedFile file = future.result();
        if (file.url)
            list += file.url->toEncoded() + "\r\n";
        else
            failures.append(file.failure);
    }
    // m_told changes only when something failed, so a request without failures does not use up the
    // single report.
    if (!failures.isEmpty() && !std::exchange(m_told, true) && m_failed)
        m_failed(failures.join(QLatin1Char(' ')));
    return list;
}

} // namespace kelvane
