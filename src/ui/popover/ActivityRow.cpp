/*
 * Builds one row of the list once, in the constructor, and afterwards only refits its texts and
 * repaints. The layout holds the labels and the optional button, while the background and badge
 * are painted by hand in a left margin that the layout keeps free. The full strings stay in
 * members because the labels hold shortened ones, which elide() cuts afresh on each resize. A
 * click on the undo button is passed on as a signal; the row does not change its own state.
 */
#include "ui/popover/ActivityRow.h"

#include "core/settings/L10n.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"
#include "ui/popover/ToolRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelvane {

namespace {
// Used for the left margin, the minimum height and the painting, which must agree: the texts start
// at 8 + 28 + 10 = 46.
constexpr int kBadge = 28;
constexpr int kPadding = 8;
} // namespace

ActivityRow::ActivityRow(const QString& fileName, const QString& summary, const QString& symbol, bool canUndo,
                         bool isUndone, AppLanguage language, QWidget* parent)
    : QWidget(parent), m_fileName(fileName), m_summary(summary), m_symbol(symbol), m_name(new QLabel(this)),
      m_detail(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding + kBadge + 10, kPadding, kPadding, kPadding);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    for (QLabel* label : {m_name, m_detail}) {
        // Keeps a file name that contains markup from being rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        // The layout ignores the text's width, so a long name is shortened instead of widening the
        // row.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(label);
    }
    m_name->setFont(uiFont(font(), 12, QFont::DemiBold));
    m_detail->setFont(uiFont(font(), 10));
    QPalette faded = m_detail->palette();
    QColor detail = faded.color(QPalette::WindowText);
    detail.setAlphaF(0.75f);
    faded.setColor(QPalette::WindowText, detail);
    m_detail->setPalette(faded);
    m_name->setToolTip(fileName);
    row->addLayout(texts, 1);

    // Undo wins if both flags are set. With neither, both accessors return null, so callers must
    // check them.
    if (canUndo) {
        ToolRow::Style style;
        style.look = ToolRow::Look::prominent;
        style.height = 22;
        style.fontSize = 10.5;
        style.weight = QFont::DemiBold;
        style.radius = 11;
        style.centred = true;
        auto* undo = new ToolRow(style, this);
        undo->setObjectName(QStringLiteral("undo"));
        undo->setText(L10n::t(QStringLiteral("Undo"), language));
        // The button's text is the same in each row, so the file name tells assistive tools which
        // filing it belongs to.
        undo->setAccessibleDescription(fileName);
        undo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Measured after the text is set, since the width depends on the translation.
        undo->setFixedWidth(undo->fontMetrics().horizontalAdvance(undo->text()) + 20);
        connect(undo, &QAbstractButton::clicked, this, &ActivityRow::undoRequested);
        row->addWidget(undo, 0, Qt::AlignVCenter);
        m_undo = undo;
    } else if (isUndone) {
        m_undone = new QLabel(L10n::t(QStringLiteral("Undone"), language), this);
        m_undone->setTextFormat(Qt::PlainText);
        m_undone->setFont(uiFont(font(), 10));
        m_undone->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(m_undone, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(kBadge + 2 * kPadding);
    elide();
}

void ActivityRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout has given the labels their new widths by now, so the texts can be cut to fit.
    elide();
}

void ActivityRow::elide() {
    // The name keeps its start and its extension; the summary is cut at its end.
    const int width = std::max(40, m_name->width());
    // Starts from the stored strings, not the label's text, so the full name returns when the row
    // widens again. Both labels share a column, so one width serves both.
    m_name->setText(m_name->fontMetrics().elidedText(m_fileName, Qt::ElideMiddle, width));
    m_detail->setText(m_detail->fontMetrics().elidedText(m_summary, Qt::ElideRight, width));
}

void ActivityRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.04f);
    painter.fillPath(shape, fill);

    // Centred on the actual height, as the row may be taller than its 44 minimum.
    const QRectF badge(kPadding, (height() - kBadge) / 2.0, kBadge, kBadge);
    fill.setAlphaF(0.08f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(badge);
    constexpr int kIcon = 13;
    painter.drawPixmap(QPointF(badge.center().x() - kIcon / 2.0, badge.center().y() - kIcon / 2.0),
                       gradientSymbolPixmap(m_symbol, kIcon, devicePixelRatioF()));
}

} // namespace kelvane
