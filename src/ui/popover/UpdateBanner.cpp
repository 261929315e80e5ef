/*
 * Shows an available update on a gradient strip and lets the user install it. The constructor
 * builds the labels and the button once; after that sync rewrites them from the updater each time
 * it emits changed. Visibility is decided in isDue alone, so the banner appears and goes away
 * without its owner doing anything. The install button calls the updater directly, and its
 * progress comes back through the same signal.
 */
#include "ui/popover/UpdateBanner.h"

#include "core/settings/Theme.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"
#include "ui/popover/PopoverUpdater.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane {

UpdateBanner::UpdateBanner(PopoverUpdater* updater, QWidget* parent)
    : QWidget(parent), m_updater(updater), m_icon(new QLabel(this)), m_title(new QLabel(this)),
      m_notes(new QLabel(this)), m_install(new QPushButton(this)) {
    setObjectName(QStringLiteral("updateBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    m_icon->setPixmap(symbolPixmap(QStringLiteral("arrow.down.circle.fill"), 16, Qt::white, devicePixelRatioF()));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The texts lie on the gradient, so they are white whatever the system theme's text colour is.
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(uiFont(font(), 11.5, QFont::DemiBold));
    m_title->setPalette(white);
    texts->addWidget(m_title);
    m_notes->setTextFormat(Qt::PlainText);
    m_notes->setWordWrap(true);
    m_notes->setFont(uiFont(font(), 10));
    QPalette notes = white;
    notes.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, 0.9f));
    m_notes->setPalette(notes);
    // With a line spacing of 13 the label is at most 26 high, and the rest of longer notes is cut
    // off.
    m_notes->setMaximumHeight(2 * QFontMetrics(m_notes->font()).lineSpacing()); // two lines at most
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Ignored makes the layout disregard the notes' own width, so a long line wraps in the space
    // there is instead of widening the card.
    m_notes->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_notes);
    row->addLayout(texts, 1);

    m_install->setObjectName(QStringLiteral("updateBanner:install"));
    m_install->setFont(uiFont(font(), 10, QFont::DemiBold));
    row->addWidget(m_install, 0, Qt::AlignVCenter);
    // With a null updater nothing is connected, and the sync below hides the banner.
    if (updater) {
        connect(m_install, &QPushButton::clicked, updater, &PopoverUpdater::downloadAndInstallUpdate);
        connect(updater, &PopoverUpdater::changed, this, &UpdateBanner::sync);
    }
    sync();
}

// The null check has to come first, as the other two conditions call the updater.
bool UpdateBanner::isDue() const {
    return m_updater && m_updater->updateAvailable() && m_updater->latestVersion().has_value();
}

void UpdateBanner::sync() {
    setVisible(isDue());
    // Past this point the updater is non-null and latestVersion has a value, which the dereference
    // below relies on.
    if (!isDue())
        return;
    m_title->setText(QStringLiteral("Update v") + *m_updater->latestVersion() + QStringLiteral(" available"));
    const QString notes = m_updater->releaseNotes().value_or(QString());
    m_notes->setText(notes);
    m_notes->setVisible(!notes.isEmpty());
    const bool downloading = m_updater->isDownloading();
    m_install->setText(downloading ? QStringLiteral("Installing...") : QStringLiteral("Install"));
    // Disabled during a download so that a second click can't ask for another install.
    m_install->setEnabled(!downloading);
}

void UpdateBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, QBrush(purpleRedGradient()));
}

} // namespace kelvane
