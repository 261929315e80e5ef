#include "app/AppDelegate.h"

#include "core/app/ArrivalRouter.h"
#include "core/app/ExplicitQuit.h"
#include "core/app/WatchPlan.h"
#include "core/common/AppEvents.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/DirectoryWatcher.h"
#include "core/triage/ScreenshotCopyService.h"
#include "core/triage/TriageEngine.h"
#include "platform/AppPresence.h"
#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"
#include "platform/StatusItem.h"
#include "ui/preview/ScreenshotPreview.h"
#include "ui/rackview/ClothesHangerRackView.h"
#include "ui/rackview/FloatingClothDragger.h"
#include "ui/shell/StatusItemHandler.h"
#include "ui/shell/SystemStatusItem.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWindow>

namespace kelvane {

namespace {
constexpr int kExplorerDelayMs = 100;

// The popover's card until its full content exists: the rack on the popover's dark ground.
QWidget* rackCard(AppViewModel* viewModel) {
    auto* card = new QWidget;
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.16f, 0.16f, 0.16f));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.55f));
    card->setPalette(palette);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 14, 0, 14);
    const auto countdown = [viewModel] {
        return viewModel->isRackOnlyMode() ? viewModel->rackAutoHideSecondsLeft() : std::nullopt;
    };
    auto* rack = new ClothesHangerRackView(countdown(), card);
    layout->addWidget(rack);
    QObject::connect(viewModel, &AppViewModel::rackAutoHideSecondsLeftChanged, rack,
                     [rack, countdown] { rack->setAutoHideSecondsLeft(countdown()); });
    return card;
}
} // namespace

AppDelegate::AppDelegate(const Services& services, QObject* parent)
    : QObject(parent), m_services(services), m_viewModel(services.viewModel) {
    m_viewModel.setWindowCloseDelegate(this);
    m_scheduledClean.setInterval(kScheduledCleanMs);
    connect(&m_scheduledClean, &QTimer::timeout, this, [this] {
        if (m_services.runScheduledCleanIfDue)
            m_services.runScheduledCleanIfDue();
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate() = default;

AppDelegate::Services AppDelegate::systemServices() {
    return {AppViewModel::systemServices(), AppPresence::system(),
            [] { return QApplication::topLevelWidgets(); },
            [] { TriageEngine::shared().runScheduledCleanIfDue(); },
            [] { PhotoRackManager::shared().flushPendingSave(); }};
}

void AppDelegate::applicationDidFinishLaunching() {
    m_services.presence.setPolicy(AppPresence::Policy::regular);
    NotificationHelper::shared().requestAuthorization();

    m_statusItem = createSystemStatusItem();
    if (m_statusItem) {
        m_statusItem->setIcon(QIcon(QStringLiteral(":/icons/status-item.svg")));
        m_statusItem->setToolTip(QStringLiteral("Kelvane"));
        m_statusItem->show();
    }
    StatusItemHandler::shared().setup(m_statusItem.get(), &m_viewModel);
    if (!StatusItemHandler::shared().cardFactory)
        StatusItemHandler::shared().cardFactory = rackCard;
    // A drag-out or the preview keeps a rack-only popover open.
    StatusItemHandler::shared().countdownHold = [] {
        return FloatingClothDragger::shared().isDragging() || ScreenshotPreview::shared().isVisible();
    };

    QTimer::singleShot(kExplorerDelayMs, this, [this] { m_viewModel.openExplorer(); });

    const StandardFolders& folders = m_services.viewModel.folders;
    const WatchPlan plan = buildWatchPlan(folders, m_services.viewModel.settings.customWatchedFolders(),
                                          ScreenshotLocations::system());

    startScheduledCleanChecks();

    m_copyService =
        std::make_unique<ScreenshotCopyService>(plan.copyServiceFolders, QDateTime::currentDateTime());
    ScreenshotCopyService* copyService = m_copyService.get();
    const auto fileItem = m_services.viewModel.fileItem;
    ArrivalRouter router({
        [copyService](const QString& path, bool isNewFile, std::function<void()> completion) {
            return copyService->consider(path, isNewFile, std::move(completion));
        },
        [] { return StatusItemHandler::shared().isWatchingPaused(); },
        [fileItem](const QString& path) { return fileItem && fileItem(path, std::nullopt); },
        [] { AppEvents::shared().postNewAction(); },
    });
    m_watcher = std::make_unique<DirectoryWatcher>(plan.watchPaths, router);
    m_watcher->start();
}

void AppDelegate::startScheduledCleanChecks() {
    if (m_services.runScheduledCleanIfDue)
        m_services.runScheduledCleanIfDue();
    m_scheduledClean.start();
}

void AppDelegate::applicationWillTerminate() {
    if (m_services.flushPendingSaves)
        m_services.flushPendingSaves();
}

bool AppDelegate::applicationShouldTerminate() {
    if (isExplicitQuit())
        return true;
    if (QWidget* explorer = m_viewModel.explorerWindow())
        explorer->hide();
    if (QWidget* editor = m_viewModel.pdfEditorWindow())
        editor->hide();
    m_services.presence.setPolicy(AppPresence::Policy::accessory);
    return false;
}

void AppDelegate::applicationShouldHandleReopen() {
    if (!hasVisibleWindow())
        m_viewModel.openExplorer();
}

void AppDelegate::windowShouldClose(QWidget* window) {
    window->hide();
    if (!hasVisibleWindow(window))
        m_services.presence.setPolicy(AppPresence::Policy::accessory);
}

bool AppDelegate::hasVisibleWindow(const QWidget* except) const {
    const QWidgetList windows = m_services.windows ? m_services.windows() : QWidgetList();
    for (const QWidget* window : windows) {
        if (window == except || !window->isVisible())
            continue;
        if (m_statusItem && m_statusItem->ownsWindow(window->windowHandle()))
            continue;
        return true;
    }
    return false;
}

} // namespace kelvane
