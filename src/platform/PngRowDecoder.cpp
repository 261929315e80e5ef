/*
 * Decodes a PNG row by row through libpng into a RowShrinker, so the full-size picture is never
 * held here at once. The header is read first and decides whether rows are read at all; each row
 * then passes through one reused buffer, premultiplied where there is alpha. An error in either
 * step jumps back to that step's own setjmp, which turns it into a false return.
 */
#include "platform/ImageFiles.h"
#include "platform/RowDecoders.h"
#include "platform/RowShrinker.h"

#include <QIODevice>

#include <memory>
#include <vector>

#include <png.h>

namespace kelvane {

namespace {

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int interlace = PNG_INTERLACE_NONE;
    int channels = 0;
};

void readFromDevice(png_structp png, png_bytep data, size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "short read");
}

void ignoreWarning(png_structp, png_const_charp) {}

// Libpng requires that an error handler not return, hence the jump.
[[noreturn]] void jumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// libpng reports an error by a long jump: the two steps below hold nothing that needs a destructor
// between their setjmp and their return.
bool readHeader(png_structp png, png_infop info, PngHeader& header) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &header.width, &header.height, &depth, &colour, &header.interlace, nullptr,
                 nullptr);
    // Every kind as 8-bit grey or RGB, transparency as an alpha channel.
    png_set_expand(png);
    png_set_strip_16(png);
    // Must follow the transformations above: the channel count and row size asked for later
    // describe the converted rows, not the stored ones.
    png_read_update_info(png, info);
    header.channels = png_get_channels(png, info);
    return true;
}

void premultiply(png_bytep row, int count, int channels) {
    for (int i = 0; i < count; ++i, row += channels) {
        const unsigned alpha = row[channels - 1];
        // Adding 127 rounds to nearest: 101 at alpha 128 gives (12928 + 127) / 255 = 51, where
        // plain division would give 50.
        for (int c = 0; c < channels - 1; ++c)
            row[c] = png_byte((row[c] * alpha + 127) / 255);
    }
}

bool readRows(png_structp png, const PngHeader& header, png_bytep row, RowShrinker& shrinker) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    const bool alpha = header.channels == 2 || header.channels == 4;
    if (header.interlace == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < header.height; ++y) {
            png_read_row(png, row, nullptr);
            if (alpha)
                premultiply(row, int(header.width), header.channels);
            shrinker.addPixels(int(y), 0, 1, row, int(header.width));
        }
        return true;
    }
    // Each of the seven passes is a small picture of its own; its pixels go where they belong.
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(header.width, pass);
        const png_uint_32 rows = PNG_PASS_ROWS(header.height, pass);
        // An empty pass has no rows in the stream, so reading one would consume the next pass's
        // data. A picture 4 pixels wide has no columns in pass 1, which starts at column 4.
        if (columns == 0 || rows == 0)
            continue;
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, row, nullptr);
            if (alpha)
                premultiply(row, int(columns), header.channels);
            // In pass 5 of a picture 5 wide, row 1 lands on y 2 and its two pixels on columns 1
            // and 3.
            shrinker.addPixels(int(PNG_ROW_FROM_PASS_ROW(r, pass)), int(PNG_PASS_START_COL(pass)),
                               1 << PNG_PASS_COL_SHIFT(pass), row, int(columns));
        }
    }
    return true;
}

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

} // namespace

// No value means this decoder declines the file, a null image that reading failed or the size is
// out of bounds. Declining after the header leaves the device's position moved.
std::optional<QImage> shrinkPng(QIODevice& file, int maxSide) {
    // Peeking leaves the signature in place for libpng to read.
    if (!file.peek(8).startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    ReadStruct read;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &jumpOnError, &ignoreWarning);
    if (!read.png)
        return std::nullopt;
    read.info = png_create_info_struct(read.png);
    if (!read.info)
        return std::nullopt;
    png_set_read_fn(read.png, &file, &readFromDevice);
    PngHeader header;
    if (!readHeader(read.png, read.info, header))
        return QImage();
    const QSize size(int(std::min<png_uint_32>(header.width, INT_MAX)),
                     int(std::min<png_uint_32>(header.height, INT_MAX)));
    if (!isWithinSourceBound(size))
        return QImage();
    if (!RowShrinker::isWorthwhile(size, maxSide))
        return std::nullopt;
    RowShrinker shrinker(size, maxSide, header.channels);
    std::vector<png_byte> row(png_get_rowbytes(read.png, read.info));
    if (!readRows(read.png, header, row.data(), shrinker))
        return QImage();
    return shrinker.result();
}

} // namespace kelvane
