#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace kelvane {

// Shrinks a picture whose pixels arrive a row, a part of a row or one channel at a time, in any
// order: each source pixel is summed into the one output pixel its area falls in, so only the small
// result is ever held, however large the source. Samples are 8-bit; a picture with alpha gives its
// colours premultiplied (the average of premultiplied pixels is the right blend), or straight when it
// can only give its channels apart.
class RowShrinker {
public:
    // The sides the sums are kept at, at least: a smaller target is reached from there by a smooth
    // scale, so that a sum of many 8-bit samples never outgrows 32 bits within kMaxImageSourcePixels.
    static constexpr int kMinSumSide = 256;

    // `channels`: 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and alpha.
    RowShrinker(QSize source, int maxSide, int channels, bool premultiplied = true);

    // Whether shrinking while reading is worth it: the source holds at least four times the pixels
    // the sums do (else a whole decode costs no more).
    static bool isWorthwhile(QSize source, int maxSide);

    // `count` pixels of row `y`: the first at column `x0`, each next `step` columns on.
    void addPixels(int y, int x0, int step, const uint8_t* pixels, int count);
    // `count` samples of one channel of row `y`, from column `x0` on.
    void addChannel(int y, int x0, int channel, const uint8_t* samples, int count);

    // The averages, fitted into `maxSide`.
    QImage result() const;

private:
    int binOfRow(int y) const { return int(int64_t(y) * m_bins.height() / m_source.height()); }
    int binOfColumn(int x) const { return int(int64_t(x) * m_bins.width() / m_source.width()); }

    QSize m_source;
    QSize m_bins;
    int m_maxSide;
    int m_channels;
    bool m_premultiplied;
    std::vector<int> m_columnStart; // first source column of each output column, and the width
    std::vector<int> m_rowStart;
    std::vector<uint32_t> m_sums;
};

} // namespace kelvane
