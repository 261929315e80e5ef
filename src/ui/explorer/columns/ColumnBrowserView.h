#pragma once

#include "core/explorer/tree/TreeFileNode.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace kelvane {

class AppSettings;
class FilePreviewView;
class FinderExplorerViewModel;
class FolderColumnModel;
class FolderColumnView;
class InlineRenameTextField;
class PreviewImageLoader;

// The column mode: the parent folder, the shown folder and, for the focused item, its folder's
// items or a preview, side by side. Columns are listed again only after a navigation or a reload
// (the focus column when the focus changes), and only while the browser is on screen.
class ColumnBrowserView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kPreviewWidth = 240;
    static constexpr int kPreviewMaxHeight = 180;

    using Thumbnail = std::function<QImage(const QString& path)>;

    ColumnBrowserView(FinderExplorerViewModel& model, AppSettings& settings, PreviewImageLoader& loader,
                      Thumbnail thumbnail, QWidget* parent = nullptr);

    // The columns as shown; null when absent.
    FolderColumnView* parentColumn() const;
    FolderColumnView* currentColumn() const { return m_current; }
    FolderColumnView* focusColumn() const;
    // The preview column, when the focused item is not a folder the browser enters.
    QWidget* previewColumn() const;
    FilePreviewView* preview() const { return m_preview; }
    // The rename field open over an item of one of the columns, if any.
    InlineRenameTextField* renameField() const;

    // Brings the columns up to date now if something changed (tests, first show).
    void refreshNow();

signals:
    // A right-click on an item of one of the columns.
    void rowMenuRequested(const QString& path, const QPoint& globalPos);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRefresh();
    void refreshFolders();
    void refreshFocus();
    void choose(const QString& path, bool browsable);
    void open(const QString& path, bool browsable);
    FolderColumnView* makeColumn(FolderColumnModel* model, bool isCurrent);
    bool isBrowsableFolder(const QString& path) const;
    // An item of any column entering or leaving rename mode (a row of the model, or an item of
    // another column the row menu made a node for) gets or loses its field.
    void nodeChanged(TreeFileNode* node);
    void openRenameField(const TreeFileNodePtr& node);
    void closeRenameField();

    FinderExplorerViewModel& m_model;
    AppSettings& m_settings;
    Thumbnail m_thumbnail;
    QHBoxLayout* m_row = nullptr;
    FolderColumnModel* m_parentModel = nullptr;
    FolderColumnModel* m_currentModel = nullptr;
    FolderColumnModel* m_focusModel = nullptr;
    FolderColumnView* m_parent = nullptr;
    FolderColumnView* m_current = nullptr;
    FolderColumnView* m_focus = nullptr;
    QWidget* m_previewColumn = nullptr;
    FilePreviewView* m_preview = nullptr;
    QLabel* m_previewName = nullptr;
    bool m_foldersDirty = true;
    bool m_focusDirty = true;
    bool m_refreshQueued = false;
    TreeFileNodePtr m_renaming;
    QPointer<InlineRenameTextField> m_renameField;
};

} // namespace kelvane
