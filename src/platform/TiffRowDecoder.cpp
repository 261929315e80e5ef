/*
 * Decodes a TIFF through libtiff and shrinks it while reading. shrinkTiff checks the signature,
 * opens the device through the callbacks below and has layoutOf decide how stored samples map to
 * grey or RGB with alpha. readStrips or readTiles then fetch one row or tile at a time,
 * RowConverter turns it into 8-bit samples, and a RowShrinker sums them. The stored orientation is
 * applied last, to the small result. layoutOf must run before the readers, because it may switch
 * the JPEG codec to RGB output, which changes what the reads return.
 */
#include "platform/ImageFiles.h"
#include "platform/RowDecoders.h"
#include "platform/RowShrinker.h"

#include <QIODevice>
#include <QImageIOHandler>
#include <QTransform>

#include <memory>
#include <vector>

#include <tiffio.h>

namespace kelvane {

namespace {

// What one allocation of libtiff, one row or one tile may take: beyond, the picture is left to a
// whole decode, which keeps to its own limits.
constexpr tmsize_t kMaxChunkBytes = 64LL * 1024 * 1024;

// QIODevice::read gives -1 on an error, which passes through unchanged; libtiff takes any count
// other than the one it asked for as a failed read.
tmsize_t readDevice(thandle_t handle, void* data, tmsize_t size) {
    return tmsize_t(static_cast<QIODevice*>(handle)->read(static_cast<char*>(data), qint64(size)));
}
// The file is opened for reading; zero bytes written would tell libtiff that a write failed.
tmsize_t refuseWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
// The offset is unsigned, so a move backwards arrives as a huge number; the cast to qint64 makes
// it negative again before the base is added. Gives the new position, or all bits set when the
// seek fails.
toff_t seekDevice(thandle_t handle, toff_t offset, int whence) {
    auto* device = static_cast<QIODevice*>(handle);
    qint64 target = qint64(offset);
    if (whence == SEEK_CUR)
        target += device->pos();
    else if (whence == SEEK_END)
        target += device->size();
    return device->seek(target) ? toff_t(device->pos()) : toff_t(-1);
}
// The device belongs to the caller of shrinkTiff, so TIFFClose must leave it open.
int closeNothing(thandle_t) {
    return 0;
}
toff_t deviceSize(thandle_t handle) {
    return toff_t(static_cast<QIODevice*>(handle)->size());
}
// No mapping: the file's pages would count as the program's memory.
int mapNothing(thandle_t, void**, toff_t*) {
    // Zero says that mapping is not available, and libtiff then reads through readDevice.
    return 0;
}
void unmapNothing(thandle_t, void*, toff_t) {}
// A non-zero answer says the message is dealt with, so libtiff does not pass it on to its global
// handler, which prints to stderr by default.
int ignoreMessage(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The orientation tag, as the image reader turns it into a transformation.
QImageIOHandler::Transformations transformationOf(uint16_t orientation) {
    // The tag names the sides where the stored first row and first column belong. LEFTTOP is a
    // transposition: a flip from top to bottom and then a quarter turn clockwise take the pixel at
    // (x, y) to (y, x).
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
        return QImageIOHandler::TransformationMirror;
    case ORIENTATION_BOTRIGHT:
        return QImageIOHandler::TransformationRotate180;
    case ORIENTATION_BOTLEFT:
        return QImageIOHandler::TransformationFlip;
    case ORIENTATION_LEFTTOP:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case ORIENTATION_RIGHTTOP:
        return QImageIOHandler::TransformationRotate90;
    case ORIENTATION_RIGHTBOT:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case ORIENTATION_LEFTBOT:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

// Expects the flags as Qt defines them: Rotate180 is Mirror and Flip together, and Rotate270 is
// those two with Rotate90. A null image stays null.
QImage transformed(QImage image, QImageIOHandler::Transformations transformation) {
    // All three flags are set here; one turn by 270 degrees gives the same as mirroring both ways
    // and then turning by 90, with one copy less.
    if (transformation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    // Mirroring has to come before the quarter turn: in the other order, MirrorAndRotate90 and
    // FlipAndRotate90 would give each other's result.
    image = std::move(image).mirrored(transformation.testFlag(QImageIOHandler::TransformationMirror),
                                      transformation.testFlag(QImageIOHandler::TransformationFlip));
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// How the samples of one pixel become 8-bit grey or RGB, with alpha when there is one.
struct Layout {
    uint16_t photometric = 0;
    uint16_t bits = 0;
    uint16_t samples = 0; // stored per pixel
    int colours = 0;      // of them colour: 1 grey or palette, 3 RGB, 4 CMYK
    int alphaSample = -1; // the stored sample that is alpha, if any
    // True when the stored colours are already multiplied by alpha.
    bool associated = false;
    bool separate = false;        // each sample in a plane of its own
    std::vector<uint8_t> palette; // RGB per index, for palette pictures
    // Samples per pixel after conversion, from 1 to 4. Palette and CMYK pictures both come out as
    // RGB, so CMYK with alpha stores 5 samples but yields 4.
    int channels() const {
        return (colours == 1 && photometric != PHOTOMETRIC_PALETTE ? 1 : 3) + (alphaSample >= 0);
    }
};

// Nothing when the picture is stored in a way only a whole decode reads.
std::optional<Layout> layoutOf(TIFF* tiff) {
    Layout layout;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    // The defaulted getter fills in the value the format prescribes when a tag is absent.
    // Photometric has no such default, so below a picture without it is declined.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric) || format != SAMPLEFORMAT_UINT)
        return std::nullopt;
    // With a single sample both arrangements store the same bytes, so such a picture takes the
    // simpler contiguous path.
    layout.separate = planar == PLANARCONFIG_SEPARATE && layout.samples > 1;
    // JPEG's own colour model is turned into RGB by the codec.
    if (layout.photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG &&
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
        layout.photometric = PHOTOMETRIC_RGB;
    // YCbCr that the JPEG codec did not turn into RGB lands in the default case and is declined.
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        layout.colours = 1;
        if (layout.bits != 1 && layout.bits != 2 && layout.bits != 4 && layout.bits != 8 && layout.bits != 16)
            return std::nullopt;
        break;
    case PHOTOMETRIC_PALETTE: {
        layout.colours = 1;
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        // An index must fit the one byte that unpackSamples writes. Separate planes are declined
        // because convertPlane does no palette lookup.
        if (layout.bits > 8 || layout.separate || !TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
            return std::nullopt;
        const size_t entries = size_t(1) << layout.bits;
        // Old writers stored 8-bit entries: every entry below 256 says so.
        bool eightBit = true;
        for (size_t i = 0; i < entries; ++i)
            eightBit = eightBit && red[i] < 256 && green[i] < 256 && blue[i] < 256;
        // Entries are normally 16 bits wide and keep their high byte: 65280 becomes 255. In an
        // 8-bit map that shift would turn every entry into 0.
        const int shift = eightBit ? 0 : 8;
        for (size_t i = 0; i < entries; ++i) {
            layout.palette.push_back(uint8_t(red[i] >> shift));
            layout.palette.push_back(uint8_t(green[i] >> shift));
            layout.palette.push_back(uint8_t(blue[i] >> shift));
        }
        break;
    }
    case PHOTOMETRIC_RGB:
        layout.colours = 3;
        break;
    case PHOTOMETRIC_SEPARATED: {
        uint16_t inks = INKSET_CMYK;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
        // Turning CMYK into RGB needs all four inks of a pixel at once, while separate planes are
        // summed one after another.
        if (inks != INKSET_CMYK || layout.separate)
            return std::nullopt;
        layout.colours = 4;
        break;
    }
    default:
        return std::nullopt;
    }
    // Depths below 8 bits are thus left to grey and palette pictures.
    if (layout.colours > 1 && layout.bits != 8 && layout.bits != 16)
        return std::nullopt;
    // Without this, RowConverter would read colour samples that belong to the next pixel, or lie
    // past the end of the row.
    if (layout.samples < layout.colours)
        return std::nullopt;
    // Alpha as the image reader takes it: an extra sample said to be alpha, or any extra sample of
    // a picture with more than three, and a fourth sample of RGB that says nothing.
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // The first extra sample alone is looked at, and it sits right after the colours. For RGB with
    // 5 samples and an unspecified first extra, alpha is sample 3 and sample 4 is ignored; grey
    // with one unspecified extra gets no alpha.
    if (extraCount > 0 && layout.samples > layout.colours) {
        const bool stated = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;
        if (stated || (extra[0] == EXTRASAMPLE_UNSPECIFIED && layout.samples > 3)) {
            layout.alphaSample = layout.colours;
            // An unspecified extra counts as associated, so its colours are not multiplied again.
            layout.associated = extra[0] != EXTRASAMPLE_UNASSALPHA;
        }
    } else if (extraCount == 0 && layout.samples == 4 && layout.photometric == PHOTOMETRIC_RGB) {
        layout.alphaSample = 3;
        layout.associated = true;
    }
    return layout;
}

// Unpacks `count` samples of `bits` each into values of 8 bits (palette indexes left as they are).
void unpackSamples(const uint8_t* data, int bits, size_t count, bool scale, uint8_t* out) {
    switch (bits) {
    case 8:
        std::copy(data, data + count, out);
        return;
    case 16: {
        // libtiff has already swapped the samples into the machine's byte order, so the shift
        // takes the high byte for files of either order.
        const auto* wide = reinterpret_cast<const uint16_t*>(data);
        for (size_t i = 0; i < count; ++i)
            out[i] = uint8_t(wide[i] >> 8);
        return;
    }
    default: {
        // Samples are packed from the highest bit down. With 4 bits, the byte 0x3A holds 3 and 10:
        // for i = 1 the bit offset is 4, the shift 0 and the value 10. Scaled to the full range
        // that is 10 * 255 / 15 = 170; as a palette index it stays 10.
        const unsigned mask = (1u << bits) - 1;
        for (size_t i = 0; i < count; ++i) {
            const size_t bit = i * size_t(bits);
            const unsigned value = (data[bit / 8] >> (8 - bits - bit % 8)) & mask;
            out[i] = uint8_t(scale ? value * 255 / mask : value);
        }
    }
    }
}

// One stored row of `count` pixels, in contiguous planes, as pixels of `layout.channels()` samples.
class RowConverter {
public:
    // `width` is the largest count a later call may pass, since both buffers are sized once from
    // it. Four bytes per pixel cover the most that channels() gives.
    RowConverter(const Layout& layout, int width)
        : m_layout(layout), m_samples(size_t(width) * layout.samples), m_pixels(size_t(width) * 4) {}

    // The returned pointer leads into the converter's own buffer and holds until the next call.
    // Pixels with alpha leave here premultiplied, whatever the file stored.
    const uint8_t* convert(const uint8_t* stored, int count) {
        const Layout& l = m_layout;
        unpackSamples(stored, l.bits, size_t(count) * l.samples, l.photometric != PHOTOMETRIC_PALETTE,
                      m_samples.data());
        const int channels = l.channels();
        const uint8_t* in = m_samples.data();
        uint8_t* out = m_pixels.data();
        // The two strides differ: `in` steps over all stored samples, including extras that are
        // not used, and `out` over the channels kept.
        for (int i = 0; i < count; ++i, in += l.samples, out += channels) {
            switch (l.photometric) {
            case PHOTOMETRIC_MINISWHITE:
                out[0] = uint8_t(255 - in[0]);
                break;
            case PHOTOMETRIC_MINISBLACK:
                out[0] = in[0];
                break;
            case PHOTOMETRIC_PALETTE: {
                // Three bytes per entry; the index is held to the last entry so that the lookup
                // stays inside the palette.
                const size_t at = std::min<size_t>(in[0], l.palette.size() / 3 - 1) * 3;
                out[0] = l.palette[at];
                out[1] = l.palette[at + 1];
                out[2] = l.palette[at + 2];
                break;
            }
            case PHOTOMETRIC_RGB:
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                break;
            default: { // CMYK
                // Black scales what each ink leaves of white. C 0, M 255, Y 0, K 51 gives white =
                // 204 and so RGB 204, 0, 204. No colour profile is applied.
                const unsigned white = 255u - in[3];
                out[0] = uint8_t((255u - in[0]) * white / 255);
                out[1] = uint8_t((255u - in[1]) * white / 255);
                out[2] = uint8_t((255u - in[2]) * white / 255);
            }
            }
            // Premultiplied colour may not exceed its alpha, so associated colours are capped at
            // it. Others are multiplied with rounding: colour 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100.
            if (l.alphaSample >= 0) {
                const unsigned alpha = in[l.alphaSample];
                out[channels - 1] = uint8_t(alpha);
                for (int c = 0; c < channels - 1; ++c)
                    out[c] = uint8_t(l.associated ? std::min<unsigned>(out[c], alpha)
                                                  : (out[c] * alpha + 127) / 255);
            }
        }
        return m_pixels.data();
    }

    // One plane's row as 8-bit samples of the channel it fills.
    const uint8_t* convertPlane(const uint8_t* stored, int count, int sample) {
        const Layout& l = m_layout;
        unpackSamples(stored, l.bits, size_t(count), l.photometric != PHOTOMETRIC_PALETTE, m_samples.data());
        // Sample 0 is the grey plane. An alpha plane of the same picture must not be inverted, or
        // opaque would become transparent.
        if (sample == 0 && l.photometric == PHOTOMETRIC_MINISWHITE) {
            for (int i = 0; i < count; ++i)
                m_samples[size_t(i)] = uint8_t(255 - m_samples[size_t(i)]);
        }
        return m_samples.data();
    }

private:
    // Held by reference: the layout must outlive the converter.
    const Layout& m_layout;
    std::vector<uint8_t> m_samples;
    std::vector<uint8_t> m_pixels;
};

// The planes read: every colour sample and alpha, and the channel of the result each fills.
std::vector<std::pair<int, int>> planesOf(const Layout& layout) {
    // Pairs of stored sample and result channel. RGB with alpha gives (0,0), (1,1), (2,2), (3,3);
    // extra planes that are not alpha are left out and so never read.
    std::vector<std::pair<int, int>> planes;
    for (int s = 0; s < layout.colours; ++s)
        planes.emplace_back(s, s);
    if (layout.alphaSample >= 0)
        planes.emplace_back(layout.alphaSample, layout.channels() - 1);
    return planes;
}

bool readStrips(TIFF* tiff, const Layout& layout, QSize size, RowShrinker& shrinker) {
    // For separate planes this is the size of one plane's row, so the same buffer serves both ways
    // of reading.
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    if (rowBytes <= 0 || rowBytes > kMaxChunkBytes)
        return false;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    RowConverter converter(layout, size.width());
    if (!layout.separate) {
        for (int y = 0; y < size.height(); ++y) {
            // Rows are asked for from the top down, the order in which a compressed strip can be
            // decoded without starting over.
            if (TIFFReadScanline(tiff, row.data(), uint32_t(y), 0) < 0)
                return false;
            shrinker.addPixels(y, 0, 1, converter.convert(row.data(), size.width()), size.width());
        }
        return true;
    }
    // Plane after plane, each from its top: going back and forth between planes would decode their
    // strips again from their start for every row.
    for (const auto& [sample, channel] : planesOf(layout)) {
        for (int y = 0; y < size.height(); ++y) {
            if (TIFFReadScanline(tiff, row.data(), uint32_t(y), uint16_t(sample)) < 0)
                return false;
            shrinker.addChannel(y, 0, channel, converter.convertPlane(row.data(), size.width(), sample),
                                size.width());
        }
    }
    return true;
}

bool readTiles(TIFF* tiff, const Layout& layout, QSize size, RowShrinker& shrinker) {
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileBytes = TIFFTileSize(tiff);
    const tmsize_t rowBytes = TIFFTileRowSize(tiff);
    // A zero tile side would keep the loops below from ever advancing.
    if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0 || tileBytes > kMaxChunkBytes || rowBytes <= 0)
        return false;
    std::vector<uint8_t> tile(static_cast<size_t>(tileBytes));
    // A tile may be wider than the whole picture; no more than the picture's width is ever
    // converted.
    RowConverter converter(layout, int(std::min<uint32_t>(tileWidth, uint32_t(size.width()))));
    // Contiguous tiles need one pass; channel -1 marks that pass as carrying whole pixels rather
    // than one channel.
    const auto planes = layout.separate ? planesOf(layout) : std::vector<std::pair<int, int>>{{0, -1}};
    for (const auto& [sample, channel] : planes) {
        // The unsigned steps cannot wrap: a tile side that reaches the picture's side ends the
        // loop at once, and smaller ones add two values below INT_MAX. Tiles deliver rows in
        // pieces, which suits the shrinker's sums.
        for (uint32_t top = 0; top < uint32_t(size.height()); top += tileHeight) {
            for (uint32_t left = 0; left < uint32_t(size.width()); left += tileWidth) {
                if (TIFFReadTile(tiff, tile.data(), left, top, 0, uint16_t(sample)) < 0)
                    return false;
                // Tiles at the right and bottom edges are stored full size with padding, which
                // must not reach the sums. A picture 1000 wide in tiles of 256 has its last tile
                // at 768, of which 232 columns count.
                const int width = int(std::min<uint32_t>(tileWidth, uint32_t(size.width()) - left));
                const int rows = int(std::min<uint32_t>(tileHeight, uint32_t(size.height()) - top));
                for (int r = 0; r < rows; ++r) {
                    // Rows lie a full tile row apart, even where just part of each is used.
                    const uint8_t* stored = tile.data() + size_t(r) * size_t(rowBytes);
                    const int y = int(top) + r;
                    if (channel < 0)
                        shrinker.addPixels(y, int(left), 1, converter.convert(stored, width), width);
                    else
                        shrinker.addChannel(y, int(left), channel,
                                            converter.convertPlane(stored, width, sample), width);
                }
            }
        }
    }
    return true;
}

} // namespace

std::optional<QImage> shrinkTiff(QIODevice& file, int maxSide) {
    // peek leaves the device at its start for libtiff. The four signatures are little- and
    // big-endian, each as classic TIFF ('*', 42) and BigTIFF ('+', 43). The explicit length is
    // needed because of the zero byte inside; a file shorter than four bytes matches none.
    const QByteArray magic = file.peek(4);
    if (magic != QByteArray("II*\0", 4) && magic != QByteArray("MM\0*", 4) &&
        magic != QByteArray("II+\0", 4) && magic != QByteArray("MM\0+", 4))
        return std::nullopt;
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                               &TIFFOpenOptionsFree);
    if (!options)
        return std::nullopt;
    // Bounds what a damaged size tag can make libtiff allocate in one go.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxChunkBytes);
    // Set on this handle alone, so other users of libtiff in the process keep their own handlers.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &ignoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &ignoreMessage, nullptr);
    // In the mode, "r" reads the first directory, so the first picture of a multi-page file is
    // used, and "m" turns mapping off. The signature has matched by now, so a failure to open
    // counts as damage and gives a null image.
    const std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("", "rm", &file, &readDevice, &refuseWrite, &seekDevice, &closeNothing, &deviceSize,
                          &mapNothing, &unmapNothing, options.get()));
    if (!tiff)
        return QImage();
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // QSize holds ints, so larger sides have to be turned away before the casts.
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return QImage();
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    // Checked before the layout and the worth of shrinking: a picture over the bound has to end as
    // a null image, not be handed on to a whole decode.
    if (!isWithinSourceBound(size))
        return QImage();
    if (!RowShrinker::isWorthwhile(size, maxSide))
        return std::nullopt;
    const std::optional<Layout> layout = layoutOf(tiff.get());
    if (!layout)
        return std::nullopt;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    const QImageIOHandler::Transformations transformation = transformationOf(orientation);
    // Turned a quarter, the picture's sides swap: the shrinker fits the stored picture into the
    // same box, which a square box keeps.
    // Planes apart give their colours as stored: premultiplied only when alpha is associated.
    RowShrinker shrinker(size, maxSide, layout->channels(), !layout->separate || layout->associated);
    // Both readers add each pixel of the picture once, as the shrinker's averages require.
    const bool read = TIFFIsTiled(tiff.get()) ? readTiles(tiff.get(), *layout, size, shrinker)
                                              : readStrips(tiff.get(), *layout, size, shrinker);
    // Sums from a read that broke off are dropped, since the rows that never came would darken the
    // averages.
    if (!read)
        return QImage();
    // Turning the shrunken picture costs a small copy, where turning the source would need all of
    // it in memory.
    return transformed(shrinker.result(), transformation);
}

} // namespace kelvane
