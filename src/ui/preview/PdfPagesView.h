#pragma once

#include <QHash>
#include <QImage>
#include <QWidget>

#include <memory>

namespace kelvane {

class DrawablePdf;

// The pages of one PDF stacked at the view's width; a page is rendered when it first comes into
// sight, and only the last few rendered pages are kept.
class PdfPagesView : public QWidget {
    Q_OBJECT
public:
    explicit PdfPagesView(QWidget* parent = nullptr);
    ~PdfPagesView() override;

    // False when the file is no readable, unlocked PDF with pages.
    bool load(const QString& path);
    void clear();
    int pageCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect pageRect(int index) const;
    QImage pageImage(int index, QSize size);
    void relayout();

    std::unique_ptr<DrawablePdf> m_document;
    QList<QSizeF> m_pageSizes; // points
    QList<int> m_pageTops;
    QHash<int, QImage> m_rendered;
    QList<int> m_renderOrder;
    int m_layoutWidth = -1;
};

} // namespace kelvane
