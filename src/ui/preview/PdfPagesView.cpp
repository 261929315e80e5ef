/*
 * Stacks the pages of a PDF in one column and renders them on demand while painting. After load
 * has gathered the page sizes, relayout derives the page tops and the minimum height from them,
 * and paintEvent asks pageImage for the pages touching the exposed area. Rendered images fit one
 * width only, so relayout discards them along with the old positions.
 */
#include "ui/preview/PdfPagesView.h"

#include "core/explorer/pdf/PdfDocuments.h"

#include <QPaintEvent>
#include <QPainter>

namespace kelvane {

namespace {
constexpr int kMargin = 12;
constexpr int kKeptPages = 8;
} // namespace

PdfPagesView::PdfPagesView(QWidget* parent) : QWidget(parent) {}

PdfPagesView::~PdfPagesView() = default;

bool PdfPagesView::load(const QString& path) {
    clear();
    std::unique_ptr<DrawablePdf> document = openPdfForDrawing(path);
    if (!document || document->pageCount() <= 0)
        return false;
    for (int i = 0; i < document->pageCount(); ++i) {
        const QSizeF size = document->pageSize(i).value_or(QSizeF());
        // The fallback also keeps the divisions by page width from meeting zero.
        m_pageSizes.append(size.isValid() && !size.isEmpty() ? size : QSizeF(595, 842));
    }
    m_document = std::move(document);
    relayout();
    update();
    return true;
}

void PdfPagesView::clear() {
    m_document.reset();
    m_pageSizes.clear();
    m_pageTops.clear();
    m_rendered.clear();
    m_renderOrder.clear();
    m_layoutWidth = -1;
    setMinimumHeight(0);
}

int PdfPagesView::pageCount() const {
    return m_pageSizes.size();
}

void PdfPagesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Positions depend on the width alone, so a change of height keeps the rendered pages.
    if (width() != m_layoutWidth)
        relayout();
}

void PdfPagesView::relayout() {
    m_layoutWidth = width();
    m_rendered.clear();
    m_renderOrder.clear();
    m_pageTops.clear();
    const int pageWidth = std::max(1, width() - 2 * kMargin);
    int top = kMargin;
    for (const QSizeF& size : m_pageSizes) {
        m_pageTops.append(top);
        // At width 624 a page is 600 wide; a 595 x 842 page becomes 849 high, so the next one
        // starts at 12 + 849 + 12 = 873.
        top += qRound(pageWidth * size.height() / size.width()) + kMargin;
    }
    setMinimumHeight(m_pageSizes.isEmpty() ? 0 : top);
}

QRect PdfPagesView::pageRect(int index) const {
    const int pageWidth = std::max(1, m_layoutWidth - 2 * kMargin);
    const QSizeF size = m_pageSizes.at(index);
    return QRect(kMargin, m_pageTops.at(index), pageWidth, qRound(pageWidth * size.height() / size.width()));
}

QImage PdfPagesView::pageImage(int index, QSize size) {
    const auto found = m_rendered.constFind(index);
    if (found != m_rendered.constEnd())
        return *found;
    // A point is 1/72 inch: a 595 point page shown 1190 wide needs 144 dpi at a device ratio of 1.
    const double dpi = 72.0 * size.width() * devicePixelRatioF() / m_pageSizes.at(index).width();
    QImage image = m_document->render(index, dpi);
    if (!image.isNull())
        image.setDevicePixelRatio(devicePixelRatioF());
    // A null image is stored as well, so a page that failed to render stays white without a new
    // attempt at each repaint.
    m_rendered.insert(index, image);
    m_renderOrder.append(index);
    // The page rendered longest ago goes first, even if it was drawn again since.
    while (m_renderOrder.size() > kKeptPages)
        m_rendered.remove(m_renderOrder.takeFirst());
    return image;
}

void PdfPagesView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!m_document)
        return;
    for (int i = 0; i < m_pageSizes.size(); ++i) {
        const QRect rect = pageRect(i);
        if (!rect.intersects(event->rect()))
            continue;
        painter.fillRect(rect, Qt::white);
        const QImage image = pageImage(i, rect.size());
        if (!image.isNull())
            painter.drawImage(rect, image);
    }
}

} // namespace kelvane
