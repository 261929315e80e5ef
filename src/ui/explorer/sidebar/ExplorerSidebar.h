#pragma once

#include <QListView>

namespace kelvane {

class AppSettings;
class FinderExplorerViewModel;
class SidebarPlacesModel;
class StandardFolders;

// The explorer's left pane: the places and tags of SidebarPlacesModel, drawn with the sidebar
// metrics of the settings. A click on a place, or Return and Space on the current row, shows that
// folder with history; title and tag rows do nothing. Only Tab gives it the keyboard.
class ExplorerSidebar : public QListView {
    Q_OBJECT
public:
    ExplorerSidebar(FinderExplorerViewModel& model, AppSettings& settings, const StandardFolders& folders,
                    QWidget* parent = nullptr);

    SidebarPlacesModel* places() const { return m_places; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class RowDelegate;

    void open(const QModelIndex& index);
    void applyMetrics();

    FinderExplorerViewModel& m_model;
    AppSettings& m_settings;
    SidebarPlacesModel* m_places = nullptr;
};

} // namespace kelvane
