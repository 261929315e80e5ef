/*
 * Gives the program's Pasteboard on top of QClipboard. Reads fetch the clipboard's current data
 * anew and leave its decoding to MimeContents, while a change counter tells callers whether the
 * contents have changed since they last looked. Without a clipboard, reads come back empty and
 * writes leave the counter alone.
 */
#include "platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kelvane {

namespace {

// Counts QClipboard's change signals. A change we make ourselves is counted once by write(): the
// signal it raises while writing is ignored, and X11 reports no further change for our own
// selection.
class QtPasteboard final : public QObject, public Pasteboard {
public:
    QtPasteboard() {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            connect(clipboard, &QClipboard::dataChanged, this, [this] {
                if (!m_writing)
                    ++m_changeCount;
            });
        }
    }

    qint64 changeCount() const override { return m_changeCount; }

    // Returns the count that stands for this write, so a caller can tell its own change from later
    // ones: at 4, the signal raised inside setMimeData is skipped and 5 is returned.
    qint64 write(const PasteboardContents& contents) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return m_changeCount;
        m_writing = true;
        clipboard->setMimeData(MimeContents::toMimeData(contents), QClipboard::Clipboard);
        m_writing = false;
        return ++m_changeCount;
    }

    QList<QUrl> fileUrls() const override {
        const QMimeData* data = current();
        return data ? MimeContents::fileUrls(*data) : QList<QUrl>{};
    }

    QImage image() const override {
        const QMimeData* data = current();
        return data ? MimeContents::image(*data) : QImage{};
    }

    QByteArray imageBytes() const override {
        const QMimeData* data = current();
        return data ? MimeContents::encodedImage(*data) : QByteArray();
    }

    std::optional<QString> text() const override {
        const QMimeData* data = current();
        return data ? MimeContents::text(*data) : std::nullopt;
    }

private:
    // The clipboard owns the returned data and may replace it at the next change, so it is not
    // kept between calls.
    static const QMimeData* current() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    }

    qint64 m_changeCount = 0;
    bool m_writing = false;
};

} // namespace

Pasteboard& Pasteboard::general() {
    // Never destroyed, so its teardown cannot come after the application object's at exit.
    static QtPasteboard* pasteboard = new QtPasteboard;
    return *pasteboard;
}

} // namespace kelvane
