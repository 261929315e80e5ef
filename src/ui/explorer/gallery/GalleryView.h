#pragma once

#include <QWidget>

#include <functional>

class QAbstractItemModel;
class QLabel;
class QListView;

namespace kelvane {

class FilePreviewView;
class FinderExplorerViewModel;
class ItemFacts;
class PreviewImageLoader;

// The gallery mode: the focused item (else the first visible one) large with its name and a
// summary line, above a strip of every visible item. Clicking a tile focuses and selects it.
class GalleryView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreviewMaxHeight = 260;
    static constexpr int kStripHeight = 80;

    using Thumbnail = std::function<QImage(const QString& path)>;

    // `strip`: the visible items in display order; `pathRole` and `directoryRole` read a row's
    // path and folder flag.
    GalleryView(FinderExplorerViewModel& model, QAbstractItemModel* strip, int pathRole, int directoryRole,
                PreviewImageLoader& loader, Thumbnail thumbnail, QWidget* parent = nullptr);

    // The item shown large; empty for an empty folder.
    QString shownPath() const;
    FilePreviewView* preview() const { return m_preview; }
    QListView* strip() const { return m_strip; }
    QString summary() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    FinderExplorerViewModel& m_model;
    QAbstractItemModel* m_stripModel;
    int m_pathRole;
    QWidget* m_shown = nullptr;
    FilePreviewView* m_preview = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_summary = nullptr;
    QListView* m_strip = nullptr;
    bool m_dirty = true;
};

} // namespace kelvane
