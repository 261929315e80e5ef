/*
 * Writes PNG and TIFF test pictures in many pixel layouts directly through libpng and libtiff.
 * Both writers compute samples with `sampleAt` and pack them to the layout's depth, so a pixel's
 * expected value follows from its position, channel and picture size. Only one row (PNG) or one
 * band of rows (TIFF) is in memory at a time, which lets a test make very large pictures cheaply.
 */
#include "support/RowPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

#include <png.h>
#include <tiffio.h>

namespace kelvane::test {

namespace {

// Channel `c` of the pixel at (x, y), out of 65535.
uint16_t sampleAt(QSize size, int x, int y, int c) {
    // Adds 0 to 15 of repeatable noise taken from the position and channel. The shadings stop
    // below 60000, so the sum stays within 16 bits.
    const uint32_t grain =
        ((uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(c) * 83492791u)) & 0xf;
    uint32_t value = 0;
    switch (c % 4) {
    case 0:
        // At width 100, column 50 gives 30000 before the grain. The product needs 64 bits: column
        // 100000 times 60000 no longer fits in 32.
        value = uint32_t(uint64_t(x) * 60000 / uint64_t(size.width()));
        break;
    case 1:
        value = uint32_t(uint64_t(y) * 60000 / uint64_t(size.height()));
        break;
    case 2:
        value = uint32_t(uint64_t(x + y) * 60000 / uint64_t(size.width() + size.height()));
        break;
    default: // alpha: opaque on the left, clear on the right
        // Takes no grain, so column 0 is exactly 65535. The right edge only comes near zero: at
        // width 100 the last column gives 656.
        value = 65535 - uint32_t(uint64_t(x) * 65535 / uint64_t(size.width()));
        return uint16_t(value);
    }
    return uint16_t(value + grain);
}

void prepareFolder(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
}

} // namespace

bool writePngRows(const QString& path, QSize size, const PngRows& layout) {
    prepareFolder(path);
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this `setjmp` with a nonzero value, so this branch
    // cleans up after a failed set-up and after an error in any later png call.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    // Level 1 and a single fixed filter keep the writing of big pictures quick, as libpng need not
    // try several filters on each row.
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    // `palette` overrides `channels` and `bits`: the picture then has one 8-bit index per pixel.
    const int colour = layout.palette         ? PNG_COLOR_TYPE_PALETTE
                       : layout.channels == 1 ? PNG_COLOR_TYPE_GRAY
                       : layout.channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                       : layout.channels == 3 ? PNG_COLOR_TYPE_RGB
                                              : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()),
                 layout.palette ? 8 : layout.bits, colour,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette) {
        // Eight reds, each with its own transparency.
        png_color colours[8];
        png_byte alphas[8];
        for (int i = 0; i < 8; ++i) {
            // Runs from {0, 40, 255}, opaque, at index 0 to {252, 40, 3} with alpha 115 at index
            // 7.
            colours[i] = {png_byte(i * 36), 40, png_byte(255 - i * 36)};
            alphas[i] = png_byte(255 - i * 20);
        }
        png_set_PLTE(png, info, colours, 8);
        png_set_tRNS(png, info, alphas, 8, nullptr);
    }
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first. The rows below are in the machine's order, so on
    // a little-endian one libpng has to swap them.
    if (layout.bits == 16)
        png_set_swap(png);
    const int channels = layout.palette ? 1 : layout.channels;
    const int bytes = layout.palette ? 1 : layout.bits / 8;
    std::vector<png_byte> row(size_t(size.width()) * size_t(channels) * size_t(bytes));
    // For an interlaced picture this gives seven passes. Every pass must be handed all the full
    // rows; libpng picks out the pixels that belong to it.
    const int passes = layout.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                for (int c = 0; c < channels; ++c) {
                    // Grey takes the red shading; its alpha is the fourth channel's.
                    const int source = layout.palette ? 0 : (channels <= 2 && c == 1) ? 3 : c;
                    const uint16_t value = sampleAt(size, x, y, source);
                    const size_t at = (size_t(x) * size_t(channels) + size_t(c)) * size_t(bytes);
                    // The top three bits give an index from 0 to 7, matching the eight palette
                    // entries: 30000 becomes 3.
                    if (layout.palette)
                        row[at] = png_byte(value >> 13);
                    else if (bytes == 2)
                        std::memcpy(&row[at], &value, 2);
                    else
                        row[at] = png_byte(value >> 8);
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may only reach the disk here, so a failing close also counts as a failed
    // write.
    return std::fclose(out) == 0;
}

bool writeTiffRows(const QString& path, QSize size, const TiffRows& layout) {
    prepareFolder(path);
    // The pointer closes the file on every return below, including the early ones after a failed
    // write.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(QFile::encodeName(path).constData(), "w"),
                                                      &TIFFClose);
    if (!tiff)
        return false;
    TIFF* t = tiff.get();
    const int channels = layout.cmyk ? 4 : layout.channels;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(layout.bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(channels));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, layout.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                 layout.cmyk     ? PHOTOMETRIC_SEPARATED
                 : channels == 1 ? (layout.minIsWhite ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK)
                                 : PHOTOMETRIC_RGB);
    // Only the tag is written; the pixels are not turned to match.
    TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(layout.orientation));
    // A fourth sample beside RGB has to be declared as an extra one. The choice changes the tag
    // alone: the colours are not multiplied by alpha in either case.
    if (channels == 4 && !layout.cmyk) {
        const uint16_t extra = layout.unassociatedAlpha ? EXTRASAMPLE_UNASSALPHA : EXTRASAMPLE_ASSOCALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    // The compression comes first because the quality and predictor fields belong to its codec and
    // are unknown to libtiff before. The horizontal predictor works on whole samples of 8 bits or
    // more, so 1-bit pictures go without.
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ZIPQUALITY, 1);
    if (layout.bits >= 8)
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    constexpr uint32_t kTile = 256;
    // Rows handled at once: a full tile's height, or one strip of 64.
    const uint32_t band = layout.tiled ? kTile : 64;
    if (layout.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, kTile);
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, band);
    }
    // Separate RGB is three planes with one sample per pixel; otherwise it is one plane with
    // three.
    const int planes = layout.separate ? channels : 1;
    const int perPixel = layout.separate ? 1 : channels;
    // One band of rows at a time, each plane's packed rows from its start.
    const size_t rowBytes = (size_t(size.width()) * size_t(perPixel) * size_t(layout.bits) + 7) / 8;
    // Rows are padded to whole bytes: ten 1-bit pixels take 2.
    std::vector<uint8_t> rows(rowBytes * band);
    std::vector<uint8_t> tile(size_t(TIFFTileSize(t) > 0 ? TIFFTileSize(t) : 0));
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t top = 0; top < uint32_t(size.height()); top += band) {
            // The last band may be short: 100 rows in strips make one of 64 and one of 36.
            const uint32_t count = std::min(band, uint32_t(size.height()) - top);
            // Needed because 1-bit samples are only ever OR-ed in, so bits of the previous band
            // would otherwise show through.
            std::fill(rows.begin(), rows.end(), 0);
            for (uint32_t r = 0; r < count; ++r) {
                uint8_t* row = rows.data() + r * rowBytes;
                for (int x = 0; x < size.width(); ++x) {
                    for (int c = 0; c < perPixel; ++c) {
                        const int channel = layout.separate ? plane : c;
                        uint16_t value = sampleAt(size, x, int(top + r), channel);
                        if (layout.cmyk && channel == 3)
                            value = uint16_t(value / 4); // a little black
                        const size_t index = size_t(x) * size_t(perPixel) + size_t(c);
                        // `index` counts samples, not bytes. Any depth other than 16 or 8 is
                        // packed as 1 bit, leftmost pixel in the highest bit: sample 10 lands in
                        // byte 1 under mask 0x20, and is set from half brightness up.
                        if (layout.bits == 16)
                            reinterpret_cast<uint16_t*>(row)[index] = value;
                        else if (layout.bits == 8)
                            row[index] = uint8_t(value >> 8);
                        else if (value >= 32768)
                            row[index / 8] |= uint8_t(0x80 >> (index % 8));
                    }
                }
            }
            if (!layout.tiled) {
                // With separate planes the strip numbers run on from one plane to the next, so the
                // plane is part of the lookup. Only `count` rows are passed, which makes a short
                // last strip valid.
                if (TIFFWriteEncodedStrip(t, TIFFComputeStrip(t, top, uint16_t(plane)), rows.data(),
                                          tmsize_t(rowBytes * count)) < 0)
                    return false;
                continue;
            }
            const size_t tileRowBytes = size_t(TIFFTileRowSize(t));
            for (uint32_t left = 0; left < uint32_t(size.width()); left += kTile) {
                // Tiles are always written at full size, so the part beyond the right or bottom
                // edge has to be zero and not left over from the tile before.
                std::fill(tile.begin(), tile.end(), 0);
                // For 8-bit RGB the second tile starts at byte 768, for 1-bit grey at byte 32. The
                // division is exact because 256 is a multiple of 8.
                const size_t offset = size_t(left) * size_t(perPixel) * size_t(layout.bits) / 8;
                // The last column copies only what the row still has: at width 300 the second tile
                // takes 44 pixels from each row.
                for (uint32_t r = 0; r < count; ++r)
                    std::memcpy(tile.data() + r * tileRowBytes, rows.data() + r * rowBytes + offset,
                                std::min(tileRowBytes, rowBytes - offset));
                if (TIFFWriteTile(t, tile.data(), left, top, 0, uint16_t(plane)) < 0)
                    return false;
            }
        }
    }
    // `TIFFClose` returns nothing, so the directory is written here, where a failure can still be
    // reported.
    return TIFFWriteDirectory(t) != 0;
}

} // namespace kelvane::test
