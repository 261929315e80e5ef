/*
 * Turns images into GIF bytes in memory through giflib. Stills and animations share write, which
 * brings the frames to one pixel layout, builds a single palette over all of them, and then
 * streams header, control blocks and indexed lines into a byte array. Once the giflib handle is
 * open, failures are carried in a flag instead of returning early, so the colour map and the
 * handle are released on each path.
 */
#include "core/conversion/GifEncoder.h"

#include <gif_lib.h>

#include <array>
#include <cstring>
#include <vector>

namespace kelvane::GifEncoder {

namespace {

// The last slot of the 256-entry map. makePalette asks for at most 255 colours when there is
// transparency, which keeps this slot free.
constexpr int kTransparentIndex = 255;
// Enough pixels for a faithful palette; larger pictures are sampled evenly.
constexpr qsizetype kMaxPaletteSamples = 1 << 20;

// giflib treats a return value other than the requested length as a write error. UserData is the
// byte array given to EGifOpen.
int appendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A count of 0 means quantising failed; write checks for it.
struct Palette {
    std::array<GifColorType, 256> colors{};
    int count = 0;
    bool transparent = false;
};

Palette makePalette(const QList<QImage>& frames) {
    Palette palette;
    qsizetype total = 0;
    for (const QImage& frame : frames)
        total += qsizetype(frame.width()) * frame.height();
    // Integer division, at least 1: a 2048 x 2048 picture has 4,194,304 pixels and gives a step of
    // 4. Just under twice the limit still gives 1, so the sample count can come close to double
    // kMaxPaletteSamples.
    const qsizetype step = std::max<qsizetype>(1, total / kMaxPaletteSamples);
    std::vector<GifByteType> red, green, blue;
    qsizetype index = 0;
    for (const QImage& frame : frames) {
        for (int y = 0; y < frame.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x, ++index) {
                // Checked before the sampling step, so a transparent pixel is noticed even where
                // no sample is taken.
                if (qAlpha(line[x]) < 128) {
                    palette.transparent = true;
                    continue;
                }
                if (index % step != 0)
                    continue;
                red.push_back(static_cast<GifByteType>(qRed(line[x])));
                green.push_back(static_cast<GifByteType>(qGreen(line[x])));
                blue.push_back(static_cast<GifByteType>(qBlue(line[x])));
            }
        }
    }
    // No opaque pixel was sampled. One black entry with a count of 1 keeps this apart from a
    // failure.
    if (red.empty()) {
        palette.count = 1;
        return palette;
    }
    int size = palette.transparent ? 255 : 256;
    std::vector<GifByteType> output(red.size());
    // The samples are passed as a single row. The index buffer is required by the call but not
    // used afterwards, as ColorMapper matches the pixels itself.
    if (GifQuantizeBuffer(static_cast<unsigned>(red.size()), 1, &size, red.data(), green.data(), blue.data(),
                          output.data(), palette.colors.data()) != GIF_OK)
        return {};
    palette.count = std::max(size, 1);
    return palette;
}

// Nearest palette entry per 15-bit colour, looked up once and remembered.
class ColorMapper {
public:
    // -1 marks a colour not looked up yet. The palette is held by reference and must outlive the
    // mapper.
    explicit ColorMapper(const Palette& palette) : m_palette(palette) { m_cache.fill(-1); }

    GifByteType indexOf(QRgb pixel) {
        if (m_palette.transparent && qAlpha(pixel) < 128)
            return kTransparentIndex;
        // Five bits per channel: (200, 100, 50) becomes 25, 12, 6 and key 25990. The first pixel
        // to reach a key decides the entry for all colours sharing it.
        const int key = ((qRed(pixel) >> 3) << 10) | ((qGreen(pixel) >> 3) << 5) | (qBlue(pixel) >> 3);
        if (m_cache[key] < 0)
            m_cache[key] = static_cast<qint16>(nearest(qRed(pixel), qGreen(pixel), qBlue(pixel)));
        return static_cast<GifByteType>(m_cache[key]);
    }

private:
    // Looks only at the first count entries, so the transparent slot is not chosen for an opaque
    // pixel. On a tie the lower index wins.
    int nearest(int r, int g, int b) const {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < m_palette.count; ++i) {
            const GifColorType& c = m_palette.colors[static_cast<size_t>(i)];
            const int dr = r - c.Red, dg = g - c.Green, db = b - c.Blue;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    }

    const Palette& m_palette;
    std::array<qint16, 32768> m_cache;
};

// The NETSCAPE2.0 application extension: sub-block id 1, then a 16-bit loop count where 0 means
// forever. It has to follow the screen descriptor and precede the first image.
bool putLoopForever(GifFileType* gif) {
    const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool putControl(GifFileType* gif, int delay, bool transparent) {
    GraphicsControlBlock control{};
    // A frame with holes must be cleared before the next one, or its pixels would show through.
    // Opaque frames cover the whole canvas and can stay.
    control.DisposalMode = transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = transparent ? kTransparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
}

QByteArray write(const QList<QImage>& sources, int delay, bool animated) {
    if (sources.isEmpty() || sources.first().isNull())
        return {};
    QList<QImage> frames;
    for (const QImage& source : sources) {
        if (source.isNull())
            return {};
        // The pixel loops read scan lines as QRgb with plain alpha, which this format guarantees.
        frames.append(source.convertToFormat(QImage::Format_ARGB32));
    }
    const Palette palette = makePalette(frames);
    if (palette.count == 0)
        return {};

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendToBuffer, &error);
    if (!gif)
        return {};
    bool ok = true;
    ColorMapObject* map = GifMakeMapObject(256, palette.colors.data());
    // Extension blocks need GIF89a, and the version must be set before the screen descriptor
    // writes the header.
    EGifSetGifVersion(gif, true);
    const int width = frames.first().width();
    const int height = frames.first().height();
    ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    if (ok && animated)
        ok = putLoopForever(gif);
    ColorMapper mapper(palette);
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (const QImage& frame : frames) {
        if (!ok)
            break;
        if (animated || palette.transparent)
            ok = putControl(gif, animated ? delay : 0, palette.transparent);
        ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < height; ++y) {
            // Clamping fits frames to the first one's size: on a canvas 100 wide, an 80-wide frame
            // repeats column 79 for the rest, and a larger frame is cropped.
            const auto* pixels = reinterpret_cast<const QRgb*>(frame.constScanLine(std::min(y, frame.height() - 1)));
            for (int x = 0; x < width; ++x)
                line[static_cast<size_t>(x)] = mapper.indexOf(pixels[std::min(x, frame.width() - 1)]);
            ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
        }
    }
    if (map)
        GifFreeMapObject(map);
    // Closing writes the trailer, so the bytes are complete only after it succeeds. It also runs
    // after an earlier error, to release the handle.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? bytes : QByteArray();
}

} // namespace

QByteArray encode(const QImage& image) {
    return write({image}, 0, false);
}

QByteArray encodeAnimation(const QList<QImage>& frames, int delayCentiseconds) {
    return write(frames, delayCentiseconds, true);
}

} // namespace kelvane::GifEncoder
