#pragma once

#include "platform/DecodeBudget.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class QFile;
class QImageReader;

namespace kelvane {

// The largest file the program reads whole to decode as an image.
constexpr qint64 kMaxImageFileBytes = 256LL * 1024 * 1024;

// The largest picture, in pixels, the program decodes, whole or scaled. A scaled decode allocates
// only its small result, so its header is checked against this; a whole decode is checked the same
// way, and the image reader's allocation limit lets every picture within it through.
constexpr qint64 kMaxImageSourcePixels = 250LL * 1000 * 1000;

// Sets the image reader's process-wide allocation limit to cover kMaxImageSourcePixels at the
// widest pixels the readers give (16 bits a channel). Called once at start, before any decode.
void installImageAllocationLimit();

// Whether a picture of `size`, as its header tells it, is within kMaxImageSourcePixels. An invalid
// size (the header does not say) passes: the allocation limit stands guard then.
bool isWithinSourceBound(QSize size);

// The bytes of a regular file no larger than `maxBytes`. FIFOs, devices and folders are refused
// without blocking on them, also when they hide behind a symbolic link.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// What an image reader may be given for image bytes: nothing when they may not be read at all.
// The SVG reader opens whatever a document names by itself (a FIFO holds it for good), so SVG
// passes only when every reference it loads stays in the document (`#…`) or carries its picture
// (`data:`, within a pixel budget, checked the same way); a hyperlink's target is not loaded.
// Compressed SVG comes back unpacked, every gzip member of it, and passes only when all that it
// and the compressed documents nested in it unpack to stays within 64 MB: the reader gets the
// document that was checked, never a stream it would unpack further by itself. Other bytes come
// back as they are. `formatHint` is the format the reader will be asked for, if any.
std::optional<QByteArray> checkedImageBytes(const QByteArray& bytes, const QByteArray& formatHint = {});

// Whether the bytes begin a HEIF picture (HEIC and its kin), told by the brands of its container.
bool isHeifImage(const QByteArray& bytes);

// Enough of a file's start to hold the brands of a HEIF container.
constexpr qint64 kHeifHeaderBytes = 256;

// Decodes image bytes within kMaxImageSourcePixels and the image reader's allocation limit,
// applying the stored orientation. HEIF goes through the program's HEIF module, its bound checked
// against the size its container records before anything is decoded. A null image when the bytes
// are no image, too large, or SVG that reaches outside itself. With `maxSide` above 0 the result
// fits in maxSide pixels and the decoder is asked for that size itself (JPEG then decodes at a
// fraction of the cost, HEIF from an embedded thumbnail large enough). `formatHint` (a lower-case
// suffix) is only tried first; the content decides.
QImage decodeImage(const QByteArray& bytes, int maxSide = 0, const QByteArray& formatHint = {});

// readRegularFile + decodeImage.
QImage loadImageFile(const QString& path);

// Opens `file` on the image file at `path` when it is a regular one within kMaxImageFileBytes,
// refusing FIFOs and devices without blocking on them.
bool openRegularImageFile(const QString& path, QFile& file);

// The picture in the regular image file at `path`, fitted into `maxSide` (above 0), within the
// bounds decodeImage keeps and read from the file as it goes, never whole into memory (SVG and
// HEIF aside, which are checked and decoded from their bytes). PNG and TIFF shrink while they are
// read; every other decode, which holds the whole picture, is first admitted by `budget` for the
// bytes it will hold. A HEIF picture beyond kMaxImageSourcePixels gives its embedded thumbnail
// (HeifCodec::decode). A null image when the file gives none, or when the budget was closed.
QImage decodeImageFile(const QString& path, int maxSide, DecodeBudget& budget = DecodeBudget::shared());

// Whether the file's name gives it a picture type (an image MIME type by its extension), whatever
// its bytes hold: a damaged or oversized picture is still a picture to the user.
bool hasPictureFileName(const QString& path);

// Reads only the header of a regular image file (an SVG file whole, to check it): nothing when
// the file is no regular file or no picture the program decodes; else its size, upright unless
// `upright` is false (HEIF always gives its size as shown), invalid when the header does not say.
std::optional<QSize> imageFileSize(const QString& path, bool upright = true);

// Why the regular image file at `path` gives no picture when its header records one beyond
// kMaxImageSourcePixels: "<name> is too large to read whole (<width> × <height> pixels)."; empty
// when it records none so large.
QString tooLargeToReadWhole(const QString& path, const QString& name);

// Whether the regular image file at `path` stores its picture turned or mirrored (an orientation
// tag other than the default), as its header tells. False when it cannot be read.
bool isStoredTurned(const QString& path);

// Asks `reader` to decode at `target` where that costs nothing in quality: palette pictures are
// decoded whole, for fittedImage to scale. False, and nothing asked, when the reader's source is
// beyond kMaxImageSourcePixels.
bool requestScaledSize(QImageReader& reader, QSize target);

// `image` scaled down, never up, to at most `maxSide` pixels on its longer side; unchanged when
// `maxSide` is 0 or less. Palette pictures (1-, 2-, 4- and 8-bit) come back in 32 bits, scaled or
// not: scaled, or drawn smaller, in their own few colours they turn into speckle.
QImage fittedImage(const QImage& image, int maxSide);

// The size `size` takes when fitted into `maxSide` pixels, never enlarged.
QSize fittedImageSize(QSize size, int maxSide);

} // namespace kelvane
