/*
 * Shows a large preview with name and summary above a horizontal strip of tiles, all following the
 * focused path in the explorer model. A click on a tile writes to that model, whose change signal
 * then leads back to refresh(), so the display has a single source. Changes that arrive while the
 * view is hidden only set a flag, and showEvent catches up. The strip's item model is shared with
 * the list view and read here directly for the fallback item and for scrolling.
 */
#include "ui/explorer/gallery/GalleryView.h"

#include "core/explorer/model/FinderExplorerViewModel.h"
#include "ui/controls/Typography.h"
#include "ui/explorer/ExplorerStyle.h"
#include "ui/explorer/gallery/GalleryMetadata.h"
#include "ui/explorer/gallery/GalleryTileDelegate.h"
#include "ui/explorer/preview/FilePreviewView.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace kelvane {

// The model and the strip model are borrowed: QListView::setModel takes no ownership, so both must
// outlive this view. The strip must not be null, since its signals are connected and its rows are
// read.
GalleryView::GalleryView(FinderExplorerViewModel& model, QAbstractItemModel* strip, int pathRole, int directoryRole,
                         PreviewImageLoader& loader, Thumbnail thumbnail, QWidget* parent)
    : QWidget(parent), m_model(model), m_stripModel(strip), m_pathRole(pathRole) {
    setObjectName(QStringLiteral("galleryView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Preview and texts share one container so that refresh() can hide them together when there is
    // no item to show.
    m_shown = new QWidget;
    auto* shown = new QVBoxLayout(m_shown);
    shown->setContentsMargins(0, 0, 0, 12);
    shown->setSpacing(12);
    shown->addStretch();
    m_preview = new FilePreviewView(kPreviewMaxHeight, loader, std::move(thumbnail));
    m_preview->setMinimumHeight(160);
    auto* shadow = new QGraphicsDropShadowEffect(m_preview);
    shadow->setColor(QColor(0, 0, 0, qRound(0.4 * 255)));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    m_preview->setGraphicsEffect(shadow);
    shown->addWidget(m_preview, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = plainLabel({}, uiFont(16, QFont::Bold));
    m_name->setObjectName(QStringLiteral("galleryName"));
    m_name->setAlignment(Qt::AlignHCenter);
    texts->addWidget(m_name);
    m_summary = plainLabel({}, uiFont(11), explorerstyle::secondaryText());
    m_summary->setObjectName(QStringLiteral("gallerySummary"));
    m_summary->setAlignment(Qt::AlignHCenter);
    texts->addWidget(m_summary);
    shown->addLayout(texts);
    shown->addStretch();
    layout->addWidget(m_shown, 1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    layout->addWidget(divider);

    m_strip = new QListView;
    m_strip->setObjectName(QStringLiteral("galleryStrip"));
    m_strip->setAccessibleName(QStringLiteral("Gallery items"));
    m_strip->setModel(strip);
    // The view does not take ownership of a delegate, so the strip is passed as its parent to have
    // it deleted along with it.
    m_strip->setItemDelegate(new GalleryTileDelegate(model, pathRole, directoryRole, m_strip));
    m_strip->setFlow(QListView::LeftToRight);
    m_strip->setWrapping(false);
    m_strip->setSpacing(5);
    // Lets the view measure one tile and reuse the result, which holds because the delegate's size
    // hint ignores the index.
    m_strip->setUniformItemSizes(true);
    // Selection lives in the explorer model; the delegate draws the highlight from the focused
    // path, so the view must not keep a second selection of its own.
    m_strip->setSelectionMode(QAbstractItemView::NoSelection);
    m_strip->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel still scrolls sideways; a bar would cover the names in an 80-point strip.
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_strip->setFixedHeight(kStripHeight);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setContentsMargins(14, 0, 14, 0);
    // The explorer's key interceptor keeps the keyboard; its arrows move through the tiles, and a
    // click hands the keyboard back to it.
    m_strip->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_strip);

    // A click replaces the whole selection with the clicked item. The path is copied out first
    // because the calls after it may alter the rows behind the index.
    connect(m_strip, &QListView::clicked, this, [this](const QModelIndex& index) {
        const QString path = index.data(m_pathRole).toString();
        m_model.setFocusedURL(path);
        m_model.setSelectedNodeURLs({path});
        m_model.restoreKeyboardFocus();
    });
    // Ten focus changes while hidden cost one refresh, made on the next show, instead of ten
    // preview loads.
    auto dirty = [this] {
        m_dirty = true;
        if (isVisible())
            refresh();
    };
    connect(&m_model, &FinderExplorerViewModel::focusedURLChanged, this, dirty);
    connect(strip, &QAbstractItemModel::modelReset, this, dirty);
    connect(strip, &QAbstractItemModel::rowsInserted, this, dirty);
    connect(strip, &QAbstractItemModel::rowsRemoved, this, dirty);
    // A new tree revision leaves the shown item alone, so only what may have arrived in the
    // background is renewed: thumbnails and the summary, where a folder's "--" can turn into a
    // size.
    connect(&m_model, &FinderExplorerViewModel::treeRevisionChanged, this, [this] {
        m_preview->thumbnailsUpdated();
        if (isVisible())
            m_summary->setText(summary());
    });
}

// Without a focused item the first row stands in, so the preview is not blank on entry. Its tile
// gets no highlight, because the delegate compares with the focused path itself. An empty strip
// gives an empty path.
QString GalleryView::shownPath() const {
    if (!m_model.focusedURL().isEmpty())
        return m_model.focusedURL();
    return m_stripModel->rowCount() > 0 ? m_stripModel->index(0, 0).data(m_pathRole).toString() : QString();
}

QString GalleryView::summary() const {
    const QString path = shownPath();
    return path.isEmpty() ? QString() : galleryMetadataString(*m_model.dependencies().facts, path);
}

void GalleryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_dirty)
        refresh();
}

// An empty path runs through the same steps: the container is hidden and its preview and texts are
// cleared, so no earlier item lingers.
void GalleryView::refresh() {
    m_dirty = false;
    const QString path = shownPath();
    m_shown->setVisible(!path.isEmpty());
    m_preview->setPath(path);
    m_name->setText(QFileInfo(path).fileName());
    m_summary->setText(summary());
    // The view cannot know that the focused path changed, so it is told to repaint; otherwise the
    // old tile would keep its highlight.
    m_strip->viewport()->update();
    // Keep the focused tile in view.
    for (int row = 0; row < m_stripModel->rowCount(); ++row) {
        // Rows are searched in order up to the first match. If no row has the focused path, the
        // strip keeps its scroll position.
        const QModelIndex index = m_stripModel->index(row, 0);
        if (index.data(m_pathRole).toString() == m_model.focusedURL()) {
            m_strip->scrollTo(index);
            break;
        }
    }
}

} // namespace kelvane
