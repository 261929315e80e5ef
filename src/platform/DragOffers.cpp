#include "platform/DragOffers.h"

#include <QMimeData>

namespace kelvane {

namespace {
// The longest file name most Linux file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;
} // namespace

bool DragOffers::isFilePromise(const QMimeData& data) {
    return data.hasFormat(promiseType());
}

QString promisedFileName(const QString& suggested) {
    const bool bare = !suggested.isEmpty() && !suggested.contains(QLatin1Char('/')) &&
                      !suggested.contains(QChar(0)) && suggested != QLatin1String(".") &&
                      suggested != QLatin1String("..") && suggested.toUtf8().size() <= kMaxNameBytes;
    return bare ? suggested : QStringLiteral("Dropped File");
}

} // namespace kelvane
