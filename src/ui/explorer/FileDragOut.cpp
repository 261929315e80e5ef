#include "ui/explorer/FileDragOut.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace kelvane::FileDragOut {

namespace {
Tracker& tracker() {
    static Tracker instance;
    return instance;
}
} // namespace

void setTracker(Tracker value) {
    tracker() = std::move(value);
}

void start(QWidget* source, const QStringList& files, const QPixmap& picture) {
    if (tracker())
        tracker()(files);
    auto* drag = new QDrag(source);
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls.append(QUrl::fromLocalFile(file));
    data->setUrls(urls);
    drag->setMimeData(data);
    if (!picture.isNull())
        drag->setPixmap(picture);
    // Offered as a copy: a receiver never takes the original away from the shown folder.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace kelvane::FileDragOut
