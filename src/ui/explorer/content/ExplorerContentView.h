#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QStackedWidget;

namespace kelvane {

class FinderExplorerViewModel;

// The explorer's content area: the view of the model's view mode ("List", "Icons", "Columns",
// "Gallery"; anything else shows the list) and, while the model's inspector flag is set, the
// inspector drawer at the trailing edge. Each mode's view is handed in once and kept; switching
// modes only changes which one is shown.
class ExplorerContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDrawerWidth = 280;

    // Makes the drawer the first time it is shown; it is kept afterwards.
    using DrawerFactory = std::function<QWidget*(QWidget* parent)>;

    explicit ExplorerContentView(FinderExplorerViewModel& model, QWidget* parent = nullptr);

    // The view shown for `mode`; takes ownership and replaces an earlier one.
    void setModeView(const QString& mode, QWidget* view);
    QWidget* modeView(const QString& mode) const;
    // The view that the current view mode shows.
    QWidget* currentModeView() const;
    // The mode whose view is shown: the model's mode when known, else "List".
    static QString effectiveMode(const QString& viewMode);

    void setDrawerFactory(DrawerFactory factory);
    // The drawer, once made.
    QWidget* drawer() const { return m_drawer; }

private:
    void showMode();
    void showDrawer(bool show);

    FinderExplorerViewModel& m_model;
    QStackedWidget* m_stack = nullptr;
    QHash<QString, QWidget*> m_views;
    QFrame* m_divider = nullptr;
    QWidget* m_drawerSlot = nullptr;
    QPointer<QWidget> m_drawer;
    DrawerFactory m_drawerFactory;
};

} // namespace kelvane
