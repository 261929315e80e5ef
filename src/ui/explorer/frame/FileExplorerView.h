#pragma once

#include "core/explorer/model/BatchDateModalKind.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QSplitter;
class QVBoxLayout;

namespace kelvane {

class AppSettings;
class ExplorerContentView;
class ExplorerDialogOverlay;
class ExplorerKeyboardHandlerView;
class ExplorerSidebar;
class ExplorerStatusBar;
class FinderExplorerViewModel;
class LiveDebugHUDView;
class MainMenuActionHandler;
class StandardFolders;
class TitleHoverState;
class VisualEffectView;

// The explorer window's root: the sidebar | detail split (toolbar, content, status bar) on the
// window and sidebar materials, the hidden key interceptor, the layout-inspector card, and the
// power-rename and batch-date dialogs over their dim backdrops. It holds no file state: everything
// comes from the explorer model and the settings, and every action goes to the model.
class FileExplorerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidebarMin = 160;
    static constexpr int kSidebarIdeal = 190;
    static constexpr int kSidebarMax = 240;
    static constexpr int kDetailMin = 550;
    static constexpr int kMinWidth = 880;
    static constexpr int kMinHeight = 540;
    static constexpr int kCardBottomInset = 26;

    // Builds a dialog's content each time its flag is set; the content is deleted when the flag
    // clears. Dialogs read the model (the targets, the kind) themselves.
    using DialogFactory = std::function<QWidget*(QWidget* parent)>;
    using BatchDateDialogFactory = std::function<QWidget*(const BatchDateModalKind& kind, QWidget* parent)>;

    FileExplorerView(FinderExplorerViewModel& model, AppSettings& settings, const StandardFolders& folders,
                     QWidget* parent = nullptr);
    ~FileExplorerView() override;

    FinderExplorerViewModel& model() const { return m_model; }
    AppSettings& settings() const { return m_settings; }
    // The home folder the sidebar's standard places are based on.
    const QString& home() const { return m_home; }

    // Slots that the window's other views fill.
    void setToolbar(QWidget* toolbar);
    QWidget* toolbar() const { return m_toolbar; }
    ExplorerContentView* content() const { return m_content; }
    ExplorerSidebar* sidebar() const { return m_sidebar; }
    ExplorerStatusBar* statusBar() const { return m_statusBar; }
    ExplorerKeyboardHandlerView* keyInterceptor() const { return m_keys; }
    QSplitter* splitter() const { return m_splitter; }
    TitleHoverState& titleHover() const { return *m_titleHover; }
    // The menu commands on this window's model (toolbar and actions menu).
    MainMenuActionHandler& commands() const { return *m_commands; }
    // The materials under the whole window and under the sidebar.
    VisualEffectView* background() const { return m_background; }
    VisualEffectView* sidebarBackground() const { return m_sidebarBackground; }

    void setPowerRenameDialogFactory(DialogFactory factory);
    void setBatchDateDialogFactory(BatchDateDialogFactory factory);
    // The overlays while their flags are set, else null.
    ExplorerDialogOverlay* powerRenameOverlay() const;
    ExplorerDialogOverlay* batchDateOverlay() const;
    LiveDebugHUDView* inspectorCard() const;

    // The toolbar's folder title reports the pointer entering and leaving it.
    void setTitleHovering(bool hovering);

    // Opens the context menu of the item at `path` at `globalPos`; the menu while it is open.
    void showRowMenu(const QString& path, const QPoint& globalPos);
    // The same for the focused item, beside its row (the keyboard's way to the menu).
    void showFocusedRowMenu();
    QMenu* rowMenu() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void installViews();
    void updateStatusBar();
    // Gives the keyboard back to the key interceptor after what held it went away.
    void takeKeysBack();
    void showPowerRename(bool show);
    void showBatchDate();
    void showCard(bool show);
    void placeOverlays();

    FinderExplorerViewModel& m_model;
    AppSettings& m_settings;
    QString m_home;
    VisualEffectView* m_background = nullptr;
    VisualEffectView* m_sidebarBackground = nullptr;
    QSplitter* m_splitter = nullptr;
    ExplorerSidebar* m_sidebar = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    QWidget* m_toolbar = nullptr;
    ExplorerContentView* m_content = nullptr;
    ExplorerStatusBar* m_statusBar = nullptr;
    ExplorerKeyboardHandlerView* m_keys = nullptr;
    TitleHoverState* m_titleHover = nullptr;
    std::unique_ptr<MainMenuActionHandler> m_commands;
    DialogFactory m_powerRenameFactory;
    BatchDateDialogFactory m_batchDateFactory;
    QPointer<ExplorerDialogOverlay> m_powerRename;
    QPointer<ExplorerDialogOverlay> m_batchDate;
    BatchDateModalKind m_batchDateKind;
    QPointer<LiveDebugHUDView> m_card;
    QPointer<QMenu> m_rowMenu;
};

} // namespace kelvane
