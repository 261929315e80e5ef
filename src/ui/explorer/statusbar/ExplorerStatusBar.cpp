/*
 * Lays out and paints a single row of disk text, folder crumbs, message and count, each filled by
 * its own setter. The message takes the spare width in the middle, while the other groups keep the
 * size of their contents. setFolder turns a path into one button per component, and a click on a
 * button emits crumbClicked with the path up to that component. The last crumb list is remembered,
 * so setting the same folder again does not rebuild the buttons.
 */
#include "ui/explorer/statusbar/ExplorerStatusBar.h"

#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerStyle.h"
#include "ui/explorer/statusbar/StatusBarTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace kelvane {

namespace {
constexpr int kHeight = 22;
} // namespace

ExplorerStatusBar::ExplorerStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("explorerStatusBar"));
    setAccessibleName(QStringLiteral("Status bar"));
    // The extra pixel is the top line drawn by paintEvent; the layout's top margin of 1 keeps the
    // children off it.
    setFixedHeight(kHeight + 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 1, 14, 0);
    layout->setSpacing(6);

    m_diskGroup = new QWidget;
    auto* disk = new QHBoxLayout(m_diskGroup);
    disk->setContentsMargins(0, 0, 0, 0);
    disk->setSpacing(6);
    auto* drive = new QLabel;
    drive->setPixmap(explorerstyle::themeIcon({"drive-harddisk"}, style()->standardIcon(QStyle::SP_DriveHDIcon))
                         .pixmap(11, 11));
    disk->addWidget(drive);
    m_disk = plainLabel({}, uiFont(11, QFont::Medium), explorerstyle::secondaryText());
    m_disk->setObjectName(QStringLiteral("statusDiskText"));
    disk->addWidget(m_disk);
    auto* separator = plainLabel(QStringLiteral("|"), uiFont(11), explorerstyle::secondaryText());
    separator->setContentsMargins(2, 0, 2, 0);
    disk->addWidget(separator);
    layout->addWidget(m_diskGroup);

    m_crumbBox = new QWidget;
    m_crumbBox->setObjectName(QStringLiteral("statusCrumbs"));
    m_crumbLayout = new QHBoxLayout(m_crumbBox);
    m_crumbLayout->setContentsMargins(0, 0, 0, 0);
    m_crumbLayout->setSpacing(6);
    layout->addWidget(m_crumbBox);

    // The model's one-line message: rename refusals and batch-tool results land here.
    m_message = plainLabel({}, uiFont(11), explorerstyle::secondaryText());
    m_message->setObjectName(QStringLiteral("statusMessage"));
    m_message->setMinimumWidth(0);
    // Ignored leaves the text's length out of the layout, so a long message cannot widen the bar.
    // The stretch of 1 below gives the label whatever width is left.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_message->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_message, 1);

    m_count = plainLabel({}, uiFont(11), explorerstyle::secondaryText());
    m_count->setObjectName(QStringLiteral("statusCount"));
    layout->addWidget(m_count);
}

void ExplorerStatusBar::setDiskText(const QString& text) {
    m_disk->setText(text);
    // Hiding the group rather than the label takes the drive icon and the separator away too.
    m_diskGroup->setVisible(!text.isEmpty());
}

void ExplorerStatusBar::setFolder(const QString& folderPath) {
    const QStringList parts = statusbar::crumbs(folderPath);
    // The same folder again keeps its buttons, and with them any keyboard focus. The path "/" has
    // no components, so its layout stays empty and the rebuild below simply adds nothing.
    if (parts == m_crumbs && m_crumbLayout->count() > 0)
        return;
    m_crumbs = parts;
    while (QLayoutItem* item = m_crumbLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < parts.size(); ++i) {
        // A chevron goes before each crumb except the first, so none trails the last one.
        if (i > 0) {
            auto* chevron = plainLabel(QStringLiteral("\u203A"), uiFont(11, QFont::Bold), explorerstyle::secondaryText());
            m_crumbLayout->addWidget(chevron);
        }
        auto* crumb = new QToolButton;
        crumb->setObjectName(QStringLiteral("statusCrumb%1").arg(i));
        crumb->setText(parts[i]);
        crumb->setAccessibleName(parts[i]);
        crumb->setToolTip(statusbar::crumbPath(parts, i));
        crumb->setAutoRaise(true);
        crumb->setFocusPolicy(Qt::TabFocus);
        crumb->setFont(uiFont(11));
        // Reached by Tab only: the underline shows which one has the keyboard.
        crumb->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"
                                            "QToolButton:focus { text-decoration: underline; }"));
        // The lambda holds its own copy, because parts is gone by the time of a click. For
        // "/Volumes/Data/Photos", crumb 1 carries "/Volumes/Data".
        const QString path = statusbar::crumbPath(parts, i);
        connect(crumb, &QToolButton::clicked, this, [this, path] { emit crumbClicked(path); });
        m_crumbLayout->addWidget(crumb);
    }
}

void ExplorerStatusBar::setStatusMessage(const QString& message) {
    // One line: a message with line breaks shows its first line.
    const QString line = message.section(QLatin1Char('\n'), 0, 0);
    m_message->setText(line);
    // The tooltip keeps the full message, including the lines that the label leaves out;
    // statusMessage() returns only the first line.
    m_message->setToolTip(message);
}

void ExplorerStatusBar::setCountText(const QString& text) {
    m_count->setText(text);
}

QString ExplorerStatusBar::diskText() const {
    // isHidden asks about the group's own flag, so the text is also reported while the bar or its
    // window is not on screen.
    return m_diskGroup->isHidden() ? QString() : m_disk->text();
}

QString ExplorerStatusBar::countText() const {
    return m_count->text();
}

QString ExplorerStatusBar::statusMessage() const {
    return m_message->text();
}

// Fills with a slightly darkened window colour at 70% opacity, then draws a faint line along the
// top pixel row that the constructor reserved.
void ExplorerStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window).darker(104);
    background.setAlphaF(0.7f);
    painter.fillRect(rect(), background);
    painter.setPen(explorerstyle::text(palette(), 0.25));
    painter.drawLine(rect().topLeft(), rect().topRight());
}

} // namespace kelvane
