#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

namespace kelvane {

// What one write puts on the pasteboard. Empty members are left out; an image and file URLs
// may travel together (a copied screenshot together with its file).
struct PasteboardContents {
    QImage image;
    QList<QUrl> fileUrls;
    std::optional<QString> text;
    // An image already encoded as PNG, served as it is to every paste; in place of `image`, which
    // would be encoded again on the main thread for each one.
    QByteArray png{};
};

// The desktop clipboard with a change counter. The counter rises by one for every change made by
// another owner and by exactly one for each write() made here, so a poller can tell its own writes
// from new copies. Main thread only.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual qint64 changeCount() const = 0;

    // Replaces the whole contents in a single change and returns the change count it produced.
    virtual qint64 write(const PasteboardContents& contents) = 0;

    // Local files on the pasteboard (text/uri-list, else x-special/gnome-copied-files).
    virtual QList<QUrl> fileUrls() const = 0;
    // The image on the pasteboard, decoded with the image reader's allocation limit; null if none.
    virtual QImage image() const = 0;
    // The image on the pasteboard as the bytes of its file format, for decoding elsewhere than
    // on the main thread; empty when there are none (then image() may still have a picture).
    virtual QByteArray imageBytes() const { return {}; }
    // The plain text on the pasteboard, when there is some.
    virtual std::optional<QString> text() const = 0;

    // The desktop's clipboard (X11 or XWayland; Qt's in-process clipboard under offscreen).
    static Pasteboard& general();
};

// Reading and building MIME data the way the pasteboard does, for drops and drags as well.
namespace MimeContents {

// Local file URLs, in order; other URLs are left out.
QList<QUrl> fileUrls(const QMimeData& data);
// The picture the data carries: the bytes of encodedImage() decoded within the source bound, else
// a picture held in memory.
QImage image(const QMimeData& data);
// The bytes of an image format the image reader decodes, PNG first; empty when there are none.
QByteArray encodedImage(const QMimeData& data);
// Whether image() or encodedImage() has something to give, told from the formats alone (a drag
// in progress is not asked for its bytes).
bool hasImage(const QMimeData& data);
std::optional<QString> text(const QMimeData& data);

// File lists go out as text/uri-list plus x-special/gnome-copied-files so file managers paste
// them as files; an image as image data; text as text/plain.
QMimeData* toMimeData(const PasteboardContents& contents);

} // namespace MimeContents

} // namespace kelvane
