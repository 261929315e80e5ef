/*
 * Lays out a fixed-width card of labels once, in the constructor, and paints its rounded, nearly
 * opaque background by hand. The texts are literals, so nothing updates after construction. The
 * close button does not hide or delete the card; it only writes the setting, and whoever owns the
 * card has to react to that. The settings object is held by reference and must outlive the card.
 */
#include "ui/explorer/frame/LiveDebugHUDView.h"

#include "core/settings/AppSettings.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelvane {

LiveDebugHUDView::LiveDebugHUDView(AppSettings& settings, QWidget* parent) : QFrame(parent), m_settings(settings) {
    setObjectName(QStringLiteral("layoutInspectorCard"));
    setAccessibleName(QStringLiteral("Kelvane Inspector"));
    setFixedWidth(kWidth);
    // paintEvent fills only a rounded shape, so the corners outside it have to stay see-through
    // instead of showing a default background.
    setAttribute(Qt::WA_TranslucentBackground);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 2);
    auto* seal = new QLabel;
    seal->setObjectName(QStringLiteral("layoutInspectorSeal"));
    // The symbol is rendered for the pixel ratio known at construction, so that it is sharp on a
    // scaled display.
    seal->setPixmap(symbolPixmap(QStringLiteral("checkmark.seal.fill"), 15, QColor(0, 200, 230), devicePixelRatioF()));
    header->addWidget(seal);
    header->addWidget(plainLabel(QStringLiteral("Kelvane Inspector (Settings Locked)"), uiFont(13, QFont::Bold), Qt::white));
    header->addStretch();
    auto* close = new SymbolButton(QStringLiteral("xmark.circle.fill"), 14, QStringLiteral("Close"), nullptr,
                                   QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    close->setObjectName(QStringLiteral("layoutInspectorClose"));
    connect(close, &QAbstractButton::clicked, this, [this] { m_settings.setShowDebugHUD(false); });
    header->addWidget(close);
    layout->addLayout(header);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 77);"));
    layout->addWidget(divider);

    const QColor body = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
    auto* text = plainLabel(QStringLiteral("All dimensions and typography are locked to Finder native standards."),
                            uiFont(11.5), body);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* facts = new QHBoxLayout;
    facts->setSpacing(16);
    const QColor secondary = QColor::fromRgbF(0.62f, 0.62f, 0.62f);
    // These numbers are typed in, not read from the layout. The sidebar range repeats
    // FileExplorerView::kSidebarMin and kSidebarMax (160 and 240), so a change there has to be
    // repeated here. The bullet is outside ASCII, hence fromUtf8.
    for (const char* fact : {"\u2022 Sidebar Width: 160-240 pt", "\u2022 Size Left Pad: 0 pt", "\u2022 Name Left Pad: 60 pt"})
        facts->addWidget(plainLabel(QString::fromUtf8(fact), uiFont(10.5), secondary));
    facts->addStretch();
    layout->addLayout(facts);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    // An opacity of 0.55 becomes alpha 140 (0.55 * 255 = 140.25, rounded). The effect works from
    // the painted pixels, so the shadow follows the rounded card and not the widget's rectangle;
    // setGraphicsEffect makes the widget its owner.
    shadow->setColor(QColor(0, 0, 0, qRound(0.55 * 255)));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 12);
    setGraphicsEffect(shadow);
}

void LiveDebugHUDView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset centres the 1-pixel outline on whole pixels: at a width of 520 the path
    // runs from 0.5 to 519.5 and its stroke covers 0 to 520, so no edge is clipped.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    QColor fill = QColor::fromRgbF(0.15f, 0.15f, 0.15f);
    fill.setAlphaF(0.97f);
    painter.fillPath(card, fill);
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.18 * 255)), 1));
    painter.drawPath(card);
}

} // namespace kelvane
