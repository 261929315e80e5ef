/*
 * Shrinks by box averaging. The constructor fixes a grid of bins and the first source column and
 * row of each; addPixels and addChannel add samples to the 32-bit sums of those bins; result
 * divides each sum by its bin's area and scales the image to the wanted side. The division counts
 * the whole bin, not what arrived, so each source pixel must be added exactly once per channel
 * before result is called.
 */
#include "platform/RowShrinker.h"

#include "platform/ImageFiles.h"

namespace kelvane {

namespace {

QSize sumSize(QSize source, int maxSide) {
    return fittedImageSize(source, std::max(maxSide, RowShrinker::kMinSumSide));
}

// starts[b] is the first of `length` source positions that falls into output position b of `bins`.
std::vector<int> binStarts(int length, int bins) {
    // Rounds b * length / bins up, the counterpart of the rounding down in binOfRow and
    // binOfColumn. Length 10 in 4 bins gives 0, 3, 5, 8, 10: column 2 falls in bin 0 (2 * 4 / 10),
    // column 3 in bin 1.
    std::vector<int> starts(size_t(bins) + 1);
    for (int b = 0; b <= bins; ++b)
        starts[size_t(b)] = int((int64_t(b) * length + bins - 1) / bins);
    return starts;
}

} // namespace

RowShrinker::RowShrinker(QSize source, int maxSide, int channels, bool premultiplied)
    : m_source(source), m_bins(sumSize(source, maxSide)), m_maxSide(maxSide), m_channels(channels),
      m_premultiplied(premultiplied), m_columnStart(binStarts(source.width(), m_bins.width())),
      m_rowStart(binStarts(source.height(), m_bins.height())),
      m_sums(size_t(m_bins.width()) * size_t(m_bins.height()) * size_t(channels)) {}

bool RowShrinker::isWorthwhile(QSize source, int maxSide) {
    const QSize sums = sumSize(source, maxSide);
    return int64_t(source.width()) * source.height() >= 4 * int64_t(sums.width()) * sums.height();
}

void RowShrinker::addPixels(int y, int x0, int step, const uint8_t* pixels, int count) {
    uint32_t* row = m_sums.data() + size_t(binOfRow(y)) * size_t(m_bins.width()) * size_t(m_channels);
    int bin = binOfColumn(x0);
    int next = m_columnStart[size_t(bin) + 1];
    for (int i = 0, x = x0; i < count; ++i, x += step) {
        // A loop, since one step may pass several bins. The last start equals the source width, so
        // x must stay below it or the bin runs off the end.
        while (x >= next)
            next = m_columnStart[size_t(++bin) + 1];
        uint32_t* sum = row + size_t(bin) * size_t(m_channels);
        for (int c = 0; c < m_channels; ++c)
            sum[c] += *pixels++;
    }
}

void RowShrinker::addChannel(int y, int x0, int channel, const uint8_t* samples, int count) {
    uint32_t* row = m_sums.data() + size_t(binOfRow(y)) * size_t(m_bins.width()) * size_t(m_channels);
    int bin = binOfColumn(x0);
    int next = m_columnStart[size_t(bin) + 1];
    for (int i = 0, x = x0; i < count; ++i, ++x) {
        while (x >= next)
            next = m_columnStart[size_t(++bin) + 1];
        row[size_t(bin) * size_t(m_channels) + size_t(channel)] += samples[i];
    }
}

QImage RowShrinker::result() const {
    const bool alpha = m_channels == 2 || m_channels == 4;
    const QImage::Format format = !alpha            ? QImage::Format_RGB32
                                  : m_premultiplied ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_ARGB32;
    QImage image(m_bins, format);
    if (image.isNull())
        return {};
    for (int by = 0; by < m_bins.height(); ++by) {
        const uint32_t rows = uint32_t(m_rowStart[size_t(by) + 1] - m_rowStart[size_t(by)]);
        const uint32_t* sum = m_sums.data() + size_t(by) * size_t(m_bins.width()) * size_t(m_channels);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(by));
        for (int bx = 0; bx < m_bins.width(); ++bx, sum += m_channels) {
            const uint32_t count = rows * uint32_t(m_columnStart[size_t(bx) + 1] - m_columnStart[size_t(bx)]);
            // Rounds to nearest: a total of 7 over 4 pixels gives (7 + 2) / 4 = 2. The 64-bit sum
            // keeps the added half from wrapping, and an empty bin gives 0.
            auto mean = [count](uint32_t total) {
                return count ? int((uint64_t(total) + count / 2) / count) : 0;
            };
            if (m_channels <= 2) {
                const int grey = mean(sum[0]);
                line[bx] = qRgba(grey, grey, grey, alpha ? mean(sum[1]) : 255);
            } else {
                line[bx] = qRgba(mean(sum[0]), mean(sum[1]), mean(sum[2]), alpha ? mean(sum[3]) : 255);
            }
        }
    }
    // Sums kept larger than a small target get their last reduction here.
    return fittedImage(image, m_maxSide);
}

} // namespace kelvane
