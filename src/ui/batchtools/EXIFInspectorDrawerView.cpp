/*
 * Shows the metadata of one file from the explorer in a side drawer and offers actions on it.
 * refresh() picks the file from the model's focus and selection, reads it through m_cache and
 * keeps the result in m_inspected, m_info and m_content. rebuild() then recreates the body from
 * m_content, but only when something shown has changed. The sync and strip buttons act on the file
 * last refreshed, move m_refreshTick on and refresh again. Clicks are watched on the drawer and
 * its children so that the keyboard goes back to the explorer.
 */
#include "ui/batchtools/EXIFInspectorDrawerView.h"

#include "core/explorer/metadata/MetadataModifier.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "platform/Compositor.h"
#include "platform/Workspace.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/Typography.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/explorer/ExplorerStyle.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace kelvane {

namespace {

// A label for outside text, in the secondary text colour when asked.
QLabel* plain(const QString& text, const QFont& font, bool secondary, QWidget* parent = nullptr) {
    return plainLabel(text, font, secondary ? explorerstyle::secondaryText() : QColor(), parent);
}

// Reached by Tab only: a click leaves the keyboard with the explorer's keys.
QPushButton* drawerButton(const QString& text) {
    auto* button = new QPushButton(text);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Selectable for copying from its menu; Qt would also let a click give it the keyboard.
void selectableByMouseOnly(QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Has to follow the line above, which sets a focus policy of its own.
    label->setFocusPolicy(Qt::NoFocus);
}

// Takes each item out, which makes it ours to delete; deleting an item does not delete its widget.
// The widgets go through deleteLater() because a rebuild can start from the click of a button in
// this very layout, and that button must outlast its own signal.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        if (QLayout* inner = item->layout()) {
            // The widgets in a nested layout are children of the body, not of the layout, so
            // deleting the layout alone would leave them on screen.
            clearLayout(inner);
            inner->deleteLater();
        }
        delete item;
    }
}

} // namespace

// The cache's reader captures the metadata modifier by reference and not this view, so the
// modifier must outlive the drawer, as must the model and the workspace. The pages and the body
// are built before the signals are connected, because refresh() uses both.
EXIFInspectorDrawerView::EXIFInspectorDrawerView(FinderExplorerViewModel& model, AppSettings& settings,
                                                 MetadataModifier& metadata, Workspace& workspace, QWidget* parent)
    : QWidget(parent), m_model(model), m_metadata(metadata), m_workspace(workspace),
      m_cache([&metadata](const QString& path) { return metadata.inspectEXIF(path); }) {
    setObjectName(QStringLiteral("exifInspectorDrawer"));
    setAccessibleName(QStringLiteral("EXIF & GPS Inspector"));
    setFixedWidth(kWidth);
    m_background = VisualEffectView::under(this, VisualEffectView::Material::sidebar, settings, Compositor::system(),
                                           VisualEffectView::Blending::withinWindow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 12, 10);
    header->setSpacing(6); // else the outer layout's none: the symbol would touch the title
    auto* icon = new QLabel;
    icon->setPixmap(symbolPixmap(QStringLiteral("camera.aperture"), 14, palette().color(QPalette::WindowText),
                                 devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(plain(QStringLiteral("EXIF & GPS Inspector"), uiFont(12, QFont::DemiBold), false));
    header->addStretch();
    auto* close = new SymbolButton(QStringLiteral("xmark.circle.fill"), 14, QStringLiteral("Close Inspector"));
    close->setObjectName(QStringLiteral("exifInspectorClose"));
    close->setFocusPolicy(Qt::TabFocus);
    connect(close, &QAbstractButton::clicked, this, [this] { m_model.setShowEXIFInspector(false); });
    header->addWidget(close);
    layout->addLayout(header);
    addDivider(layout);

    // refresh() chooses pages by number: 0 is the hint that nothing is selected and 1 is the
    // scrolled body, so the order in which they are added is fixed.
    m_pages = new QStackedWidget;
    auto* empty = new QWidget;
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch();
    auto* emptyIcon = new QLabel;
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyIcon->setPixmap(QIcon::fromTheme(QStringLiteral("image-x-generic")).pixmap(28, 28));
    emptyLayout->addWidget(emptyIcon);
    QLabel* emptyText = plain(QStringLiteral("Select a file to inspect EXIF & GPS"), uiFont(11.5), true);
    emptyText->setObjectName(QStringLiteral("exifInspectorEmpty"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch();
    m_pages->addWidget(empty);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Else a click anywhere in it would take the arrows for scrolling.
    scroll->setFocusPolicy(Qt::TabFocus);
    scroll->viewport()->setAutoFillBackground(false); // the material shows through
    // The body follows the width of the viewport, which makes long values wrap; there is no
    // sideways scrolling to reach text that does not.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(12, 12, 12, 12);
    bodyLayout->setSpacing(14);
    // QScrollArea needs the body to have its layout before this call, else the body would not
    // show.
    scroll->setWidget(m_body);
    m_pages->addWidget(scroll);
    layout->addWidget(m_pages, 1);

    // Redrawn on the changes that can change what it shows; the cache reads a file again only
    // once it changed (a strip or a date tool rewrote it), not on each progress report a job
    // puts in the status line.
    auto update = [this] { refresh(); };
    // With this as the context object, the connections end when the drawer does, though the model
    // lives on.
    connect(&model, &FinderExplorerViewModel::focusedURLChanged, this, update);
    connect(&model, &FinderExplorerViewModel::selectedNodeURLsChanged, this, update);
    connect(&model, &FinderExplorerViewModel::rootNodesChanged, this, update);
    connect(&model, &FinderExplorerViewModel::statusMessageChanged, this, update);
    refresh();
    // The refresh above installs the filters only if it rebuilt the body. With nothing selected it
    // does not, and the header and the empty page would go unwatched.
    watchClicks();
}

// A mouse event goes to the child under the pointer, and one that accepts it keeps it from the
// drawer, so a filter on the drawer alone would miss clicks on buttons. Widgets made later are not
// covered until this runs again.
void EXIFInspectorDrawerView::watchClicks() {
    // Installing again is harmless: a filter acts once per object.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Filters run before the widget gets the event, so the keyboard is already back with the files
// when a button reports its click. A release that a label ignores climbs to its parent and is seen
// again there, so one click may ask for the focus more than once.
bool EXIFInspectorDrawerView::eventFilter(QObject* watched, QEvent* event) {
    // A click here hands the keyboard back to the file keys, also when Tab had brought it to a
    // button: Space, Return and the arrows then act on the files, never on the drawer again.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_model.restoreKeyboardFocus();
    // The base returns false, which lets the release go on to the widget; swallowing it would
    // leave the buttons dead.
    return QWidget::eventFilter(watched, event);
}

// A file can change on disk while the drawer is hidden without the model signalling anything, so
// it is looked up again here.
void EXIFInspectorDrawerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void EXIFInspectorDrawerView::refresh() {
    const QString target = inspectedPath(m_model.focusedURL(), m_model.selectedNodeURLs());
    if (target.isEmpty()) {
        // An empty path also makes syncDatesToEXIF() do nothing while no file is shown.
        m_inspected.clear();
        m_content = {};
        m_pages->setCurrentIndex(0);
        return;
    }
    const FileEXIFInfo info = m_cache.info(target, m_refreshTick);
    const EXIFInspectorContent content = EXIFInspectorContent::from(info);
    // Compares with the values of the last refresh, so it has to come before they are overwritten.
    // Coming from the empty page counts as a change. A further field drawn by rebuild() belongs in
    // this comparison too, or a change in it alone would leave the old text standing.
    const bool same = target == m_inspected && content.fileName == m_content.fileName &&
                      content.timestamps == m_content.timestamps && content.camera == m_content.camera &&
                      content.coordinates == m_content.coordinates && content.sizeText == m_content.sizeText &&
                      content.dimensions == m_content.dimensions && m_pages->currentIndex() == 1;
    m_inspected = target;
    // Stored even when nothing visible changed, because the sync button takes its date from here.
    m_info = info;
    m_content = content;
    m_pages->setCurrentIndex(1);
    // Leaving the widgets alone keeps the scroll position, a text selection and the focus of a
    // button through refreshes that change nothing.
    if (!same)
        rebuild();
}

// A plain QFrame line is drawn in the WindowText colour, so fading that colour to a fifth fades
// the line.
void EXIFInspectorDrawerView::addDivider(QVBoxLayout* layout) {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.2f);
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    layout->addWidget(line);
}

// The badge may be null. If given, it sits right after the text, since the stretch comes last, and
// the layout's widget takes ownership of it.
void EXIFInspectorDrawerView::addSectionHeading(QVBoxLayout* layout, const QString& text, QWidget* badge) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(plain(text, uiFont(9.5, QFont::Bold), true));
    if (badge)
        row->addWidget(badge);
    row->addStretch();
    layout->addLayout(row);
}

// The fixed label width lines the values up from row to row, and the value takes the rest and
// wraps. Its object name carries the label, so a row can be found by what it is called.
void EXIFInspectorDrawerView::addRow(QVBoxLayout* layout, const EXIFRow& row) {
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    QLabel* label = plain(row.label, uiFont(10.5), true);
    label->setFixedWidth(82);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel* value = plain(row.value, uiFont(10.5, QFont::Medium), false);
    value->setObjectName(QStringLiteral("exifValue:") + row.label);
    value->setWordWrap(true);
    selectableByMouseOnly(value);
    if (row.highlight) {
        QPalette palette = value->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 149, 0));
        value->setPalette(palette);
    }
    line->addWidget(label, 0, Qt::AlignTop);
    line->addWidget(value, 1);
    layout->addLayout(line);
}

// Draws only from m_content, which refresh() must have set. The sections are built from top to
// bottom, and each is attached to the body when it is complete.
void EXIFInspectorDrawerView::rebuild() {
    // The cast holds because the constructor gives the body a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(m_body->layout());
    clearLayout(layout);

    // The file.
    auto* file = new QVBoxLayout;
    file->setSpacing(4);
    // Room for about two wrapped lines: 24 is the body's left and right margin of 12 each. At a
    // drawer width of 300 this would be 2 × 276 = 552 pixels.
    QLabel* name = plain(fontMetrics().elidedText(m_content.fileName, Qt::ElideMiddle, 2 * (kWidth - 24)),
                         uiFont(12.5, QFont::DemiBold), false);
    name->setObjectName(QStringLiteral("exifFileName"));
    name->setWordWrap(true);
    file->addWidget(name);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(8);
    if (!m_content.dimensions.isEmpty())
        facts->addWidget(plain(m_content.dimensions, uiFont(10.5), true));
    facts->addWidget(plain(m_content.sizeText, uiFont(10.5), true));
    facts->addStretch();
    file->addLayout(facts);
    layout->addLayout(file);
    addDivider(layout);

    // Without camera data the heading and its divider go as well, so no empty section is left.
    if (!m_content.camera.isEmpty()) {
        auto* camera = new QVBoxLayout;
        camera->setSpacing(6);
        addSectionHeading(camera, QStringLiteral("CAMERA & EXPOSURE"));
        for (const EXIFRow& row : std::as_const(m_content.camera))
            addRow(camera, row);
        layout->addLayout(camera);
        addDivider(layout);
    }

    auto* times = new QVBoxLayout;
    times->setSpacing(6);
    // Stays null when the dates agree, and the heading then shows no badge. The same condition
    // decides below whether the sync button is offered.
    QLabel* badge = nullptr;
    if (m_content.dateMismatch) {
        badge = plain(QStringLiteral("MISMATCH"), uiFont(8.5, QFont::Bold), false);
        badge->setObjectName(QStringLiteral("exifMismatchBadge"));
        badge->setStyleSheet(QStringLiteral("color: rgb(255,149,0); background: rgba(255,149,0,64);"
                                            "border-radius: 6px; padding: 1px 5px;"));
    }
    addSectionHeading(times, QStringLiteral("TIMESTAMPS"), badge);
    for (const EXIFRow& row : std::as_const(m_content.timestamps))
        addRow(times, row);
    if (m_content.dateMismatch) {
        QPushButton* sync = drawerButton(QStringLiteral("Sync File Dates to EXIF Date"));
        sync->setObjectName(QStringLiteral("exifSyncDates"));
        sync->setDefault(true);
        connect(sync, &QPushButton::clicked, this, &EXIFInspectorDrawerView::syncDatesToEXIF);
        times->addSpacing(2);
        times->addWidget(sync, 0, Qt::AlignLeft);
    }
    layout->addLayout(times);
    addDivider(layout);

    auto* place = new QVBoxLayout;
    place->setSpacing(8);
    addSectionHeading(place, QStringLiteral("LOCATION & PRIVACY"));
    if (!m_content.coordinates) {
        QLabel* none = plain(QStringLiteral("No GPS coordinates embedded."), uiFont(11), true);
        none->setObjectName(QStringLiteral("exifNoGPS"));
        place->addWidget(none);
    } else {
        QLabel* coordinates =
            plain(*m_content.coordinates, uiFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), 11), true);
        coordinates->setObjectName(QStringLiteral("exifCoordinates"));
        selectableByMouseOnly(coordinates);
        place->addWidget(coordinates);
        // No map tiles are fetched: the place opens in the desktop's map application.
        QPushButton* map = drawerButton(QStringLiteral("Open in Map"));
        map->setObjectName(QStringLiteral("exifOpenInMap"));
        map->setIcon(QIcon::fromTheme(QStringLiteral("mark-location")));
        // Relies on the content having a map link whenever it has coordinates. The button keeps
        // its own copy, so later changes to m_content do not affect it.
        const QUrl link = *m_content.mapLink;
        connect(map, &QPushButton::clicked, this, [this, link] { m_workspace.openUrl(link); });
        place->addWidget(map, 0, Qt::AlignLeft);
    }
    // Offered with or without coordinates, since it also removes other private data.
    QPushButton* strip = drawerButton(QStringLiteral("Strip GPS / Privacy EXIF"));
    strip->setObjectName(QStringLiteral("exifStripGPS"));
    strip->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    connect(strip, &QPushButton::clicked, this, &EXIFInspectorDrawerView::stripGPS);
    place->addWidget(strip);
    layout->addLayout(place);
    layout->addStretch();
    // Comes last because the widgets of a section have no parent until its layout joins the body,
    // and findChildren() would not find them before that.
    watchClicks();
}

// Does nothing without a file or an original date in its EXIF data. The tick moves on before the
// explorer reloads, because the reload can signal a refresh of its own, which should already ask
// the cache with the new tick.
void EXIFInspectorDrawerView::syncDatesToEXIF() {
    if (m_inspected.isEmpty() || !m_info.exifDateOriginal)
        return;
    m_metadata.applyDate(*m_info.exifDateOriginal, m_inspected);
    ++m_refreshTick;
    m_model.loadRootNodes(true);
    refresh();
}

// The targets come from the selection together with the inspected file, so more than the file
// shown can be changed. A status message from the model may refresh the drawer before the tick has
// moved; the call at the end asks again with the new one.
void EXIFInspectorDrawerView::stripGPS() {
    m_model.stripGPSAndPrivacyEXIF(stripTargets(m_model.selectedNodeURLs(), m_inspected));
    ++m_refreshTick;
    refresh();
}

} // namespace kelvane
