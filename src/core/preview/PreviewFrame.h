#pragma once

#include <QRectF>
#include <QSizeF>

namespace kelvane::PreviewFrame {

// The preview window for an image of `image` points on a screen whose usable area is `visible`:
// the image fitted into 72 % of the area (never enlarged), at least 360 x 240, plus room for the
// bar; 580 wide at least, 780 in markup mode; 40 points inside the area; centred.
QRectF frameFor(const QRectF& visible, QSizeF image, bool markupMode);

// The window after entering markup mode: at least 780 wide, centred on its old centre and kept 20
// points inside the area; the same frame when it is wide enough already.
QRectF widenedForMarkup(const QRectF& visible, const QRectF& current);

} // namespace kelvane::PreviewFrame
