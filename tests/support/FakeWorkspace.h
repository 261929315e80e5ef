#pragma once

#include "platform/Workspace.h"

#include <QColor>
#include <QList>

namespace kelvane::test {

// Records opened URLs; every icon is a grey square tagged with its path in the image text "path".
class FakeWorkspace final : public Workspace {
public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return true;
    }

    QImage iconForFile(const QString& path, int size) override {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor(128, 128, 128));
        image.setText(QStringLiteral("path"), path);
        ++iconRequests;
        return image;
    }

    static QString iconPath(const QImage& image) { return image.text(QStringLiteral("path")); }

    QList<QUrl> opened;
    int iconRequests = 0;
};

} // namespace kelvane::test
