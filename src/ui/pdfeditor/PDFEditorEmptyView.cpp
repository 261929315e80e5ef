/*
 * Lays out and paints the placeholder card centred in the empty editor. The outer view holds just
 * the card; the card stacks the icon, texts and two buttons, and passes clicks straight to the
 * document. In the other direction, the document signals when an external drag targets it, and the
 * card repaints with a stronger border. The card keeps no copy of that state but asks the document
 * on each paint, so the document must outlive it.
 */
#include "ui/pdfeditor/PDFEditorEmptyView.h"

#include "core/pdfeditor/PDFEditorViewModel.h"
#include "core/settings/Theme.h"
#include "ui/controls/Typography.h"
#include "ui/pdfeditor/PDFEditorGlyphs.h"
#include "ui/pdfeditor/PDFEditorStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane {

using namespace pdfeditor;

namespace {

// The round icon above the card's texts.
class EmptyIcon : public QWidget {
public:
    explicit EmptyIcon(QWidget* parent) : QWidget(parent) { setFixedSize(68, 68); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(primary(palette(), 0.06));
        painter.drawEllipse(rect());
        // The insets leave a symbol area 32 wide and 36 high inside the 68 by 68 circle.
        const QRectF symbol = QRectF(rect()).adjusted(18, 16, -18, -16);
        paintGlyph(painter, Glyph::document, symbol, QBrush(purpleRedGradient(symbol)), 2.4);
    }
};

} // namespace

PDFEditorEmptyView::PDFEditorEmptyView(PDFEditorViewModel& document, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pdfEditorEmpty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // Equal stretches above and below the card share the spare height and keep it vertically
    // centred.
    column->addStretch();
    column->addWidget(new PDFEditorEmptyCard(document, this), 0, Qt::AlignHCenter);
    column->addStretch();
}

PDFEditorEmptyCard::PDFEditorEmptyCard(PDFEditorViewModel& document, QWidget* parent)
    : QWidget(parent), m_document(document) {
    setObjectName(QStringLiteral("pdfEditorEmptyCard"));
    // With margins of 32 on both sides, the contents get at most 356 of these 420 pixels, which is
    // why the longer hint has to wrap.
    setMaximumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(14);
    column->addWidget(new EmptyIcon(this), 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Drop PDFs or Images Here"), this);
    heading->setObjectName(QStringLiteral("pdfEditorEmptyHeading"));
    heading->setFont(uiFont(font(), 16, QFont::Bold));
    heading->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(
        QStringLiteral("Click pages to remove or restore them, and drag pages to change their order."), this);
    hint->setObjectName(QStringLiteral("pdfEditorEmptyHint"));
    hint->setFont(uiFont(font(), 12));
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    texts->addWidget(heading);
    texts->addWidget(hint);
    column->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* open = new QPushButton(glyphIcon(Glyph::folder, Qt::white), QStringLiteral("Open PDF…"), this);
    open->setObjectName(QStringLiteral("pdfEditorEmptyOpen"));
    open->setFont(uiFont(font(), 12, QFont::DemiBold));
    open->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; border-radius: 9px; padding: 8px 16px;"
                       " background: ") + purpleRedGradientStyle() + QStringLiteral("; }"
                       "QPushButton:focus { border: 2px solid palette(highlight); }"));
    connect(open, &QPushButton::clicked, &document, &PDFEditorViewModel::openPDFDialog);
    auto* blank = new QPushButton(glyphIcon(Glyph::plus, palette().color(QPalette::WindowText)),
                                  QStringLiteral("Blank Page"), this);
    blank->setObjectName(QStringLiteral("pdfEditorEmptyBlank"));
    blank->setFont(uiFont(font(), 12, QFont::Medium));
    blank->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 9px; padding: 8px 14px; "
                                        "background: rgba(128, 128, 128, 40); }"
                                        "QPushButton:focus { border: 2px solid palette(highlight); }"));
    // The lambda drops the checked flag that clicked carries and passes an empty optional instead.
    // With the document as context, the connection ends when the document is destroyed.
    connect(blank, &QPushButton::clicked, &document, [&document] { document.addBlankPage(std::nullopt); });
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(blank);
    buttons->addStretch();
    column->addLayout(buttons);

    // QWidget::update has several overloads, and the empty qOverload picks the one without
    // arguments, which schedules a repaint of the whole card.
    connect(&document, &PDFEditorViewModel::isExternalDropTargetedChanged, this,
            qOverload<>(&QWidget::update));
}

void PDFEditorEmptyCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool targeted = m_document.isExternalDropTargeted();
    const double width = targeted ? 2.5 : 1.5;
    // A stroke is centred on its path, so half of it would fall outside the widget and be clipped.
    // Insetting by half the width, 1.25 for a targeted card and 0.75 otherwise, keeps the outer
    // edge of the border on the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primary(palette(), 0.04));
    // The fill goes first and without a pen, so the dashes drawn afterwards lie on top of it along
    // the same rounded outline.
    painter.drawRoundedRect(card, 18, 18);
    // The gradient is built from the card's current rectangle, so it follows the card when it is
    // resized.
    QPen border(targeted ? QBrush(purpleRedGradient(card)) : QBrush(primary(palette(), 0.14)), width,
                Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt measures dash lengths in pen widths, so dividing by the width keeps dashes 7 and gaps 5
    // pixels long in both states. At width 2.5 the pattern is 2.8 and 2, and 2.8 times 2.5 is 7
    // again. With fixed numbers the dashes would grow when a drag thickens the border. The flat
    // cap matters too, since a square or round one would lengthen each dash and eat into the gaps.
    border.setDashPattern({7 / width, 5 / width});
    painter.setPen(border);
    // Without this the brush of the fill would still be set, and the card would be tinted a second
    // time.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card, 18, 18);
}

} // namespace kelvane
