#pragma once

#include "core/common/CanonicalId.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QMetaType>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace kelvane {

class StandardFolders;

// An item's whole picture for a task, or why there is none, in a sentence for the user's notice.
struct WholePicture {
    QImage image;    // null when there is none
    QString failure; // then why: "Shot.png is no longer on disk."
    bool ok() const { return !image.isNull(); }
};

// The file a drag or a share hands over for an item, or why there is none.
struct ExportedFile {
    std::optional<QUrl> url;
    QString failure;
};

// One thing hanging on the rack: a screenshot, a copied or dropped image, a dropped file or a
// text square. It keeps what the rack shows; the whole picture stays in its file (or, for an item
// without one, in its asset) and is read when a task needs it.
struct RackPhotoItem {
    QUuid id;
    QUrl url; // the item's file; empty when it has none
    // What the rack draws: the picture fitted to the largest size a cloth is drawn at. Null while
    // it is being read.
    QImage image;
    QSize pixelSize;    // the whole picture's size, after the opaque-content crop
    QRect contentRect;  // the opaque content within the file's pixels; null when it is all content
    QString assetPath;  // the picture of an item without a file, in the rack's folder
    bool isFileIcon = false; // a dropped file the picture reader refused, shown by its icon
    QString name;
    QDateTime date;
    bool isPinned = false;
    int revision = 0;
    std::optional<QString> copiedText; // set exactly for text squares
    std::optional<QString> sourceApp;

    bool hasFile() const { return !url.isEmpty(); }
    QString filePath() const { return url.toLocalFile(); }

    // The size views lay the picture out by.
    QSize pictureSize() const { return pixelSize.isValid() ? pixelSize : image.size(); }
    // Where the whole picture is read from: the file, else the asset; empty for text squares and
    // the icons of files that are no picture, whose display image is all there is. A picture file
    // hung by its icon (refused by the reader) is still read from its file.
    QString picturePath() const;
    // The whole picture, read now on any thread: every pixel of the file or asset (cut to the
    // content), a text square rendered at its full size as `textMaxLetters` lets it show, the icon
    // of a file that is no picture as it is shown. A picture that cannot be read whole is never
    // stood in for by the display image or an icon: it gives the reason instead.
    WholePicture fullPicture(qint64 textMaxLetters) const;
    // Why the picture at `path` could not be read: gone, beyond the source bound or unreadable.
    QString readFailure(const QString& path) const;
    // The picture fitted into `box` pixels, never enlarged; the display image when unreadable.
    QImage imageFitting(QSize box) const;

    // Image, file, name and date are not compared: whatever replaces an item's image or file
    // raises its revision so that views see the change.
    friend bool operator==(const RackPhotoItem& a, const RackPhotoItem& b) {
        return a.id == b.id && a.isPinned == b.isPinned && a.revision == b.revision &&
               a.copiedText == b.copiedText && a.sourceApp == b.sourceApp;
    }

    // A file to hand over for this item, made on any thread. With both flags off, the item's own
    // file when it exists; otherwise a fresh encoding of the whole picture's pixels only (JPEG at
    // 0.92 when asked or when the file was a JPEG, else PNG) in the export folder. No file, and the
    // reason, when the whole picture cannot be read or encoding or writing fails.
    ExportedFile exportFile(bool asJPEG, bool stripEXIF, const QString& exportFolder, qint64 textMaxLetters) const;
    // `picture` encoded (PNG, or JPEG when asked) under this item's export name in the folder.
    std::optional<QUrl> exportPicture(const QImage& picture, bool asJPEG, const QString& exportFolder) const;

    // JPEG at quality 0.92 for "jpg"/"jpeg" (any case), PNG for every other extension. Pixels only:
    // no metadata of a source file is carried over. Empty when the image cannot be encoded.
    static QByteArray encodedData(const QImage& image, const QString& fileExtension);

    // The export file's name: the display name with "/" and ":" made "-", without its extension
    // and leading dots ("Screenshot" when nothing is left), "-", the first six characters of the
    // identifier, "." and the extension; shortened to fit a file name's 255 bytes.
    static QString exportFileName(const QString& name, const QUuid& id, const QString& extension);

    // The private folder the program's exports go to, below the user's cache folder. It outlives
    // the process: an item may point at its export after a markup save.
    static QString exportFolderIn(const StandardFolders& folders);
};

} // namespace kelvane

Q_DECLARE_METATYPE(kelvane::RackPhotoItem)
