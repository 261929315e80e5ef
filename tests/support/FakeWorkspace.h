/*
 * Records the requests to open, reveal, mail or show a terminal and answers each with success,
 * without starting anything. iconForFile() stores the path inside the image and iconPath() reads
 * it back, so a test can tell which file an icon was made for.
 */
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
        // Counts repeated requests for the same path too, so a test can see whether its caller
        // kept an icon or asked again.
        ++iconRequests;
        return image;
    }

    bool revealItems(const QStringList& paths) override {
        revealed.append(paths);
        return true;
    }
    bool openTerminal(const QString& folder) override {
        terminals.append(folder);
        return true;
    }
    bool composeMailWithAttachments(const QStringList& files) override {
        mailed.append(files);
        return true;
    }

    static QString iconPath(const QImage& image) { return image.text(QStringLiteral("path")); }

    QList<QUrl> opened;
    QList<QStringList> revealed;
    QStringList terminals;
    QList<QStringList> mailed;
    int iconRequests = 0;
};

} // namespace kelvane::test
