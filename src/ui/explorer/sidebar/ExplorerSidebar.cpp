/*
 * Draws the list of places and tags, and sends the explorer to a place when it is clicked or
 * opened by key. SidebarPlacesModel supplies the rows and says through its roles what kind each is
 * and whether it is highlighted; RowDelegate measures and paints them. The font sizes, icon size
 * and paddings are read from the settings at each use, so applyMetrics only has to trigger a new
 * layout and repaint when one of them changes. Clicks and keys both end in open, which alone calls
 * navigateTo.
 */
#include "ui/explorer/sidebar/ExplorerSidebar.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/settings/AppSettings.h"
#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerStyle.h"
#include "ui/explorer/sidebar/SidebarPlacesModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyledItemDelegate>

namespace kelvane {

namespace {

using Kind = SidebarPlacesModel::RowKind;

// Added above every section title except one in the first row.
constexpr int kSectionGap = 14;

// Pairs theme icon names with a standard icon of the widget style for each known key; a key not
// listed gets the plain folder.
QIcon placeIcon(const QString& key) {
    QStyle* style = QApplication::style();
    const QIcon folder = style->standardIcon(QStyle::SP_DirIcon);
    if (key == QLatin1String("shared"))
        return explorerstyle::themeIcon({"folder-publicshare"}, folder);
    if (key == QLatin1String("applications"))
        return explorerstyle::themeIcon({"applications-other", "application-x-executable"}, folder);
    if (key == QLatin1String("desktop"))
        return explorerstyle::themeIcon({"user-desktop"}, style->standardIcon(QStyle::SP_DesktopIcon));
    if (key == QLatin1String("documents"))
        return explorerstyle::themeIcon({"folder-documents"}, folder);
    if (key == QLatin1String("downloads"))
        return explorerstyle::themeIcon({"folder-download"}, folder);
    if (key == QLatin1String("movies"))
        return explorerstyle::themeIcon({"folder-videos"}, folder);
    if (key == QLatin1String("pictures"))
        return explorerstyle::themeIcon({"folder-pictures"}, folder);
    if (key == QLatin1String("music"))
        return explorerstyle::themeIcon({"folder-music"}, folder);
    if (key == QLatin1String("home"))
        return explorerstyle::themeIcon({"user-home"}, style->standardIcon(QStyle::SP_DirHomeIcon));
    if (key == QLatin1String("disk"))
        return explorerstyle::themeIcon({"drive-harddisk"}, style->standardIcon(QStyle::SP_DriveHDIcon));
    if (key == QLatin1String("trash"))
        return explorerstyle::themeIcon({"user-trash"}, style->standardIcon(QStyle::SP_TrashIcon));
    return folder;
}

} // namespace

// Paints place rows (symbol, name, the blue highlight), section titles and tag rows from the
// sidebar metrics of the settings.
class ExplorerSidebar::RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(AppSettings& settings, QObject* parent) : QStyledItemDelegate(parent), m_settings(settings) {}

    // Returns heights only: the width is 0 because QListView stretches the rows of a single column
    // to its viewport. What paint draws has to fit these heights, so the fonts and icon size here
    // must match those used there.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const double padY = m_settings.debugSidebarRowPaddingY();
        switch (Kind(index.data(SidebarPlacesModel::KindRole).toInt())) {
        case Kind::header: {
            const QFontMetrics metrics(uiFont(m_settings.debugSidebarHeaderFontSize(), QFont::Bold));
            const int gap = index.row() == 0 ? 0 : kSectionGap;
            // With pads of 4 and 6 and a text height of 14, a title further down takes 14 + 10 +
            // 14 + 3 = 41, and one in the first row 27.
            return {0, gap + qRound(m_settings.debugHeadingTopPad() + m_settings.debugHeadingBottomPad()) +
                           metrics.height() + 3};
        }
        case Kind::tag: {
            const QFontMetrics metrics(uiFont(m_settings.debugSidebarFontSize()));
            // Tag rows are tighter than places: a padding of 8 adds round(1.5 * 0.75 * 8) = 9 here
            // and 16 there.
            return {0, qRound(1.5 * 0.75 * padY) + metrics.height() + 3};
        }
        case Kind::place:
            break;
        }
        // Measured in the heavier font of a highlighted row, so the height does not change with
        // the highlight. With an 18 high icon, a text height of 16 and a padding of 4 the row is
        // 18 + 8 + 2 = 28.
        const QFontMetrics metrics(uiFont(m_settings.debugSidebarFontSize(), QFont::DemiBold));
        const int content = std::max(metrics.height(), qRound(m_settings.debugSidebarIconSize()));
        return {0, content + qRound(2 * padY) + 2};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view passes the same painter to every row, so pen, brush, font and hints are
        // restored at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const double padX = m_settings.debugSidebarRowPaddingX();
        const double iconSize = m_settings.debugSidebarIconSize();
        const QRect rect = option.rect;
        const QString name = index.data(Qt::DisplayRole).toString();
        const bool focused = option.state.testFlag(QStyle::State_HasFocus);
        switch (Kind(index.data(SidebarPlacesModel::KindRole).toInt())) {
        case Kind::header: {
            painter->setFont(uiFont(m_settings.debugSidebarHeaderFontSize(), QFont::Bold));
            painter->setPen(explorerstyle::secondaryText(option.palette));
            // Bottom-aligned, so the section gap and the top pad end up above the text without
            // being computed here.
            const QRect textRect = rect.adjusted(qRound(padX), 0, -qRound(padX),
                                                 -qRound(m_settings.debugHeadingBottomPad()));
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, name);
            break;
        }
        case Kind::tag: {
            // The same column as for place icons, so dots and icons share a centre line. With a
            // padding of 8 and an icon size of 18 it runs from 8 to 30 and the text starts at 39.
            const QRectF column(rect.left() + padX, rect.top(), iconSize + 4, rect.height());
            QRectF dot(0, 0, 11, 11);
            dot.moveCenter(column.center());
            painter->setPen(Qt::NoPen);
            painter->setBrush(index.data(SidebarPlacesModel::TagColorRole).value<QColor>());
            painter->drawEllipse(dot);
            painter->setFont(uiFont(m_settings.debugSidebarFontSize()));
            painter->setPen(explorerstyle::text(option.palette));
            const QRectF textRect(column.right() + 9, rect.top(), rect.right() - column.right() - 9 - padX,
                                  rect.height());
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
            if (focused)
                drawFocus(painter, option);
            break;
        }
        case Kind::place: {
            // Taken from the model rather than from the view's selection, which is switched off.
            const bool selected = index.data(SidebarPlacesModel::HighlightRole).toBool();
            const QRectF row = QRectF(rect).adjusted(0, 1, 0, -1);
            if (selected) {
                QPainterPath shape;
                shape.addRoundedRect(row, 7, 7);
                painter->fillPath(shape, QColor::fromRgbF(0.08f, 0.46f, 0.94f));
            }
            const QRectF column(rect.left() + padX, rect.top(), iconSize + 4, rect.height());
            QRectF iconRect(0, 0, iconSize, iconSize);
            iconRect.moveCenter(column.center());
            placeIcon(index.data(SidebarPlacesModel::IconRole).toString())
                .paint(painter, iconRect.toAlignedRect(), Qt::AlignCenter,
                       selected ? QIcon::Selected : QIcon::Normal);
            painter->setFont(uiFont(m_settings.debugSidebarFontSize(),
                                                 selected ? QFont::DemiBold : QFont::Normal));
            painter->setPen(selected ? QColor(Qt::white) : explorerstyle::text(option.palette));
            const QRectF textRect(column.right() + 9, rect.top(), rect.right() - column.right() - 9 - padX - 4,
                                  rect.height());
            // Elided with the metrics of the font just set, so setFont has to come first; the
            // highlighted row's heavier font may cut a name earlier.
            const QString shown = painter->fontMetrics().elidedText(name, Qt::ElideRight, int(textRect.width()));
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            if (focused)
                drawFocus(painter, option, selected);
            break;
        }
        }
        painter->restore();
    }

private:
    // On the highlighted row the ring is drawn in white inside the fill, so that a keyboard
    // user sees it there too.
    static void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, bool onHighlight = false) {
        QColor colour = onHighlight ? QColor(Qt::white) : explorerstyle::accent(option.palette);
        colour.setAlphaF(onHighlight ? 0.85f : 0.6f);
        painter->setPen(QPen(colour, 1.5));
        painter->setBrush(Qt::NoBrush);
        const qreal inset = onHighlight ? 2.5 : 1;
        // The corners follow the inset: 8 - 2.5 = 5.5 on the highlight, 8 - 1 = 7 elsewhere.
        const qreal radius = 8 - inset;
        const QRectF ring = QRectF(option.rect).adjusted(inset, inset + 0.5, -inset, -inset - 0.5);
        painter->drawRoundedRect(ring, radius, radius);
    }

    AppSettings& m_settings;
};

ExplorerSidebar::ExplorerSidebar(FinderExplorerViewModel& model, AppSettings& settings,
                                 const StandardFolders& folders, QWidget* parent)
    : QListView(parent), m_model(model), m_settings(settings) {
    setObjectName(QStringLiteral("explorerSidebar"));
    setAccessibleName(QStringLiteral("Sidebar"));
    m_places = new SidebarPlacesModel(model, folders, {}, this);
    setModel(m_places);
    // setItemDelegate does not take ownership, hence the parent.
    setItemDelegate(new RowDelegate(settings, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Titles, tags and places differ in height, so one row's size must not be used for all.
    setUniformItemSizes(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Reached by Tab only: a click on a place leaves the keyboard with the explorer's keys.
    setFocusPolicy(Qt::TabFocus);

    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Tab may have brought the keyboard here; the pointer hands it back to the file keys.
        if (hasFocus())
            m_model.restoreKeyboardFocus();
        open(index);
    });
    connect(&m_settings, &AppSettings::appLanguageChanged, m_places, &SidebarPlacesModel::retitle);
    // A further metric used by the delegate has to be listed here too, or a change to it shows
    // only at the next layout or repaint.
    for (auto signal : {&AppSettings::debugSidebarFontSizeChanged, &AppSettings::debugSidebarHeaderFontSizeChanged,
                        &AppSettings::debugSidebarIconSizeChanged, &AppSettings::debugSidebarRowPaddingYChanged,
                        &AppSettings::debugSidebarRowPaddingXChanged, &AppSettings::debugSidebarTopPaddingChanged,
                        &AppSettings::debugHeadingTopPadChanged, &AppSettings::debugHeadingBottomPadChanged})
        connect(&m_settings, signal, this, &ExplorerSidebar::applyMetrics);
    applyMetrics();
}

void ExplorerSidebar::applyMetrics() {
    // A negative top padding gives no space rather than an error.
    const int top = std::max(0, qRound(m_settings.debugSidebarTopPadding()));
    setViewportMargins(10, top, 10, 14);
    // The layout asks for the size hints again; the repaint covers metrics that leave them
    // unchanged, such as the horizontal padding.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void ExplorerSidebar::open(const QModelIndex& index) {
    // Titles and tags are ignored, and so is a key press while no row is current.
    if (!index.isValid() || Kind(index.data(SidebarPlacesModel::KindRole).toInt()) != Kind::place)
        return;
    m_model.navigateTo(index.data(SidebarPlacesModel::PathRole).toString(), true);
}

void ExplorerSidebar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        open(currentIndex());
        // Accepted even when the row is no place, so the key does not travel on to the parents.
        event->accept();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

} // namespace kelvane
