// The video module: loaded on the first video read, so an idle program does not map the ffmpeg
// libraries.
#include "platform/VideoReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace kelvane {

namespace {

// The LL makes the product 64-bit: 16 × 1024³ is 17179869184, more than an int holds.
constexpr qint64 kMaxVideoFileBytes = 16LL * 1024 * 1024 * 1024;

// avformat_close_input() closes the file and frees the context. It takes a pointer to the pointer
// so that it can null it; here that is only the deleter's own copy, as in the deleters below.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;

Format openInput(const QString& path) {
    const QFileInfo info(path);
    // Regular files of a bounded size only; never a device or FIFO behind a name.
    if (!info.isFile() || info.size() > kMaxVideoFileBytes)
        return nullptr;
    // The log level is a setting of the whole process, not of this context.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* raw = nullptr;
    // The prefix names the protocol, so a path with a colon in it is not taken for another
    // protocol's address.
    const QByteArray url = "file:" + QFile::encodeName(info.absoluteFilePath());
    // A failed open leaves nothing to free. After a successful one the Format below owns the
    // context and closes it even if reading the stream information fails.
    if (avformat_open_input(&raw, url.constData(), nullptr, nullptr) < 0)
        return nullptr;
    Format context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return nullptr;
    return context;
}

QImage toImage(const AVFrame* frame, SwsContext*& scaler) {
    const int width = frame->width;
    const int height = frame->height;
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // Counted in 64 bits at 4 bytes a pixel. With a limit of 256 MiB, 8192 × 8192 is exactly
    // 268435456 bytes and passes, while one more column is refused. A limit of 0 means none.
    if (width <= 0 || height <= 0 || (limitBytes > 0 && qint64(width) * height * 4 > limitBytes))
        return {};
    // Reuses the context while size and pixel format stay the same, else frees it and makes
    // another. The caller's pointer must therefore take the result, and the caller frees the last
    // one.
    scaler = sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(frame->format), width, height,
                                  AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides);
    return image;
}

// Counter-clockwise degrees. The matrix is nine 32-bit integers, so fewer than 36 bytes count as
// no rotation, and so does a matrix that yields NaN.
double rotationOf(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    return std::isnan(angle) ? 0 : angle;
}

// Turns first, then shrinks, and never enlarges. A 1920 × 1080 frame with rotation 90 becomes 1080
// × 1920, and with maxSide 480 it ends as 270 × 480. A maxSide of 0 or less keeps the full size.
QImage upright(const QImage& image, double rotation, int maxSide) {
    QImage turned = image;
    // The display matrix turns counter-clockwise; Qt's rotate() turns clockwise on screen.
    const double clockwise = -rotation;
    if (std::fmod(std::abs(clockwise), 360.0) > 0.5)
        turned = image.transformed(QTransform().rotate(clockwise), Qt::SmoothTransformation);
    if (maxSide > 0 && std::max(turned.width(), turned.height()) > maxSide)
        turned = turned.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return turned;
}

// Reads with libavformat, decodes with libavcodec, converts pixels with libswscale.
class FfmpegVideoReader final : public VideoReader {
public:
    std::optional<double> duration(const QString& path) const override {
        const Format context = openInput(path);
        if (!context || context->duration <= 0 || context->duration == AV_NOPTS_VALUE)
            return std::nullopt;
        // The container's duration is in microseconds: 12500000 gives 12.5 seconds.
        return static_cast<double>(context->duration) / AV_TIME_BASE;
    }

    // Decodes from the beginning without seeking and walks the times with one cursor, so they must
    // be in ascending order. With frames at 0, 0.4, 0.8 and 1.2 s, the times 0.5 and 1.0 give the
    // frames of 0.4 and 0.8. A time with no picture before it is skipped, so the result can be
    // shorter than the list of times.
    QList<QImage> framesAt(const QString& path, const QList<double>& times, int maxSide,
                           const std::function<bool()>& proceed) const override {
        const Format context = openInput(path);
        if (!context || times.isEmpty())
            return {};
        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (index < 0 || !codec)
            return {};
        const AVStream* stream = context->streams[index];
        std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
        if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
            avcodec_open2(decoder.get(), codec, nullptr) < 0)
            return {};
        const double rotation = rotationOf(stream);
        const double timeBase = av_q2d(stream->time_base);
        // Wanted times count from the stream's start. With a time base of 1/90000 and a start of
        // 90000, a frame stamped 180000 is shown at 2 - 1 = 1 second.
        const double start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time * timeBase;

        std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
        std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
        SwsContext* scaler = nullptr;
        QList<QImage> result;
        qsizetype next = 0;
        QImage previous;
        bool draining = false;
        const auto take = [&](double shown) {
            // Every wanted time before this frame's time shows the previous frame.
            while (next < times.size() && times[next] < shown - 1e-6) {
                if (!previous.isNull())
                    result.append(previous);
                ++next;
            }
        };
        while (next < times.size()) {
            // Asked once per packet. Stopping drops the frames gathered so far.
            if (proceed && !proceed()) {
                sws_freeContext(scaler);
                return {};
            }
            if (!draining) {
                const int read = av_read_frame(context.get(), packet.get());
                if (read < 0) {
                    // The end of the file and a read error are handled alike: one null packet
                    // tells the decoder to hand out the frames it still holds.
                    draining = true;
                    avcodec_send_packet(decoder.get(), nullptr);
                } else {
                    if (packet->stream_index == index)
                        avcodec_send_packet(decoder.get(), packet.get());
                    av_packet_unref(packet.get());
                }
            }
            bool gotAny = false;
            // A packet may yield no frame or several. Emptying the decoder here leaves it room for
            // the next packet.
            while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                gotAny = true;
                const int64_t pts = frame->best_effort_timestamp;
                const double shown = pts == AV_NOPTS_VALUE ? 0 : pts * timeBase - start;
                // Must run before previous is replaced, since the wanted times it settles belong
                // to the older frame.
                take(shown);
                const QImage image = toImage(frame.get(), scaler);
                if (!image.isNull())
                    previous = upright(image, rotation, maxSide);
                av_frame_unref(frame.get());
                if (next >= times.size())
                    break;
            }
            if (draining && !gotAny)
                break;
        }
        // Times after the last frame show the last frame.
        while (next < times.size() && !previous.isNull()) {
            result.append(previous);
            ++next;
        }
        sws_freeContext(scaler);
        return result;
    }
};

} // namespace

} // namespace kelvane

// The cast to the base comes before the pointer loses its type, so whoever receives it must cast
// it back to VideoReader*. The reader is static: the caller must not delete it.
extern "C" Q_DECL_EXPORT void* kelvane_module_entry() {
    static kelvane::FfmpegVideoReader reader;
    return static_cast<kelvane::VideoReader*>(&reader);
}
