#include "core/rack/PhotoRackManager.h"

#include "core/common/AppEvents.h"
#include "core/common/Publish.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/rack/RackLimits.h"
#include "core/rack/TextSquare.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/Clock.h"
#include "platform/FrontmostApplication.h"
#include "platform/Notifier.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"
#include "platform/StoreFile.h"
#include "platform/TextRecognizer.h"

#include <QDir>
#include <QThread>

namespace kelvane {

namespace {
constexpr int kClipboardPollMs = 500;
constexpr int kLimitsPassMs = 30000;
constexpr int kSaveDebounceMs = 350;
} // namespace

PhotoRackManager::PhotoRackManager(const RackEnvironment& environment, QObject* parent)
    : QObject(parent), m_env(environment),
      m_store(environment.folders.programData() + QStringLiteral("/Rack")),
      m_lastClipboardChangeCount(environment.pasteboard.changeCount()),
      m_conversionTools(ConversionTools::system()) {
    // Conversions of separate drops run side by side, each file of one drop after the other.
    m_conversionPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    StoreFile::ensurePrivateFolder(m_store.folder());
    m_items = m_store.load(m_env.settings.rackCopiedTextMaxLetters());
    loadRecentScreenshots();
    applyLimits();

    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDebounceMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &PhotoRackManager::savePersistedItems);
    connect(this, &PhotoRackManager::itemsChanged, &m_saveTimer, qOverload<>(&QTimer::start));

    m_clipboardTimer.setInterval(kClipboardPollMs);
    connect(&m_clipboardTimer, &QTimer::timeout, this, &PhotoRackManager::checkClipboardForScreenshot);
    m_clipboardTimer.start();
    m_expiryTimer.setInterval(kLimitsPassMs);
    connect(&m_expiryTimer, &QTimer::timeout, this, &PhotoRackManager::applyLimits);
    m_expiryTimer.start();

    AppSettings& settings = m_env.settings;
    connect(&settings, &AppSettings::rackMaxHangersChanged, this, &PhotoRackManager::applyLimits,
            Qt::QueuedConnection);
    connect(&settings, &AppSettings::rackRetentionMinutesChanged, this, &PhotoRackManager::applyLimits,
            Qt::QueuedConnection);
    connect(&settings, &AppSettings::rackCopiedTextMaxLettersChanged, this,
            &PhotoRackManager::refreshTextSquares, Qt::QueuedConnection);

    // The subscriptions above also start from the current values: the store is written once,
    // the limits are applied once per setting and text squares are rendered again.
    m_saveTimer.start();
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(this, &PhotoRackManager::applyLimits, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &PhotoRackManager::refreshTextSquares, Qt::QueuedConnection);
}

PhotoRackManager& PhotoRackManager::shared() {
    static PhotoRackManager* manager = [] {
        auto* rack = new PhotoRackManager(
            RackEnvironment{AppSettings::shared(), Pasteboard::general(), FrontmostApplication::system(),
                            Clock::system(), StandardFolders::system(), ScreenshotLocations::system(),
                            NotificationHelper::shared(), TextRecognizer::system(), AppEvents::shared()});
        rack->setFilesChangedHandler([] { FinderExplorerViewModel::shared().loadRootNodes(true); });
        return rack;
    }();
    return *manager;
}

QString PhotoRackManager::persistenceDir() const {
    StoreFile::ensurePrivateFolder(m_store.folder());
    return m_store.folder();
}

QDateTime PhotoRackManager::now() const {
    return m_env.clock.now();
}

void PhotoRackManager::setItems(const QList<RackPhotoItem>& items) {
    publish(this, m_items, items, &PhotoRackManager::itemsChanged);
}

void PhotoRackManager::setSelectedIDs(const QSet<QUuid>& ids) {
    publish(this, m_selectedIDs, ids, &PhotoRackManager::selectedIDsChanged);
}

void PhotoRackManager::setActiveDraggedID(const QUuid& id) {
    publish(this, m_activeDraggedID, id, &PhotoRackManager::activeDraggedIDChanged);
}

void PhotoRackManager::setActiveDraggedIDs(const QSet<QUuid>& ids) {
    publish(this, m_activeDraggedIDs, ids, &PhotoRackManager::activeDraggedIDsChanged);
}

void PhotoRackManager::setHoveredItemID(const QUuid& id) {
    publish(this, m_hoveredItemID, id, &PhotoRackManager::hoveredItemIDChanged);
}

void PhotoRackManager::setBasketHovered(bool hovered) {
    publish(this, m_isBasketHovered, hovered, &PhotoRackManager::isBasketHoveredChanged);
}

void PhotoRackManager::setExternalDropTargeted(bool targeted) {
    publish(this, m_isExternalDropTargeted, targeted, &PhotoRackManager::isExternalDropTargetedChanged);
}

void PhotoRackManager::savePersistedItems() {
    m_store.save(m_items);
}

void PhotoRackManager::flushPendingSave() {
    if (!m_saveTimer.isActive())
        return;
    m_saveTimer.stop();
    savePersistedItems();
}

void PhotoRackManager::postAutoPopIfWanted() {
    if (m_env.settings.autoPopRackOnScreenshot())
        m_env.events.postAutoPopRack();
}

void PhotoRackManager::hangAtFront(const RackPhotoItem& item) {
    QList<RackPhotoItem> items = m_items;
    items.prepend(item);
    setItems(trimmedToMax(items, m_env.settings.rackMaxHangers()));
}

void PhotoRackManager::rehang(RackPhotoItem item,
                              const std::function<bool(const RackPhotoItem&)>& sameThing) {
    QList<RackPhotoItem> items;
    bool first = true;
    for (const RackPhotoItem& existing : m_items) {
        if (!sameThing(existing)) {
            items.append(existing);
            continue;
        }
        if (first)
            item.isPinned = existing.isPinned;
        first = false;
    }
    items.prepend(item);
    setItems(trimmedToMax(items, m_env.settings.rackMaxHangers()));
}

// --- Limits ---------------------------------------------------------------------------------

void PhotoRackManager::applyLimits() {
    const QList<RackPhotoItem> kept =
        trimmedToMax(withinRetention(m_items, m_env.settings.rackRetentionMinutes(), now()),
                     m_env.settings.rackMaxHangers());
    if (kept == m_items)
        return;
    setItems(kept);
    QSet<QUuid> present;
    for (const RackPhotoItem& item : m_items)
        present.insert(item.id);
    setSelectedIDs(m_selectedIDs & present);
}

void PhotoRackManager::updateItemURL(const QUrl& from, const QUrl& to) {
    QMetaObject::invokeMethod(
        this,
        [this, from, to] {
            const QString old = QDir::cleanPath(from.toLocalFile());
            QList<RackPhotoItem> items = m_items;
            for (RackPhotoItem& item : items) {
                if (item.hasFile() && QDir::cleanPath(item.filePath()) == old) {
                    item.url = to;
                    ++item.revision;
                }
            }
            setItems(items);
        },
        Qt::QueuedConnection);
}

// --- Text squares ---------------------------------------------------------------------------

void PhotoRackManager::addCopiedText(const QString& text) {
    const QString clean = TextSquare::trimmed(text);
    if (clean.isEmpty())
        return;
    RackPhotoItem item;
    item.id = QUuid::createUuid();
    item.image = TextSquare::render(clean, m_env.settings.rackCopiedTextMaxLetters());
    item.name = TextSquare::itemName(clean);
    item.date = now();
    item.copiedText = clean;
    item.sourceApp = m_env.frontmost.localizedName();

    rehang(item, [&clean](const RackPhotoItem& existing) { return existing.copiedText == clean; });
    postAutoPopIfWanted();
}

void PhotoRackManager::refreshTextSquares() {
    const qint64 maxLetters = m_env.settings.rackCopiedTextMaxLetters();
    QList<RackPhotoItem> items = m_items;
    for (RackPhotoItem& item : items) {
        if (!item.copiedText)
            continue;
        item.image = TextSquare::render(*item.copiedText, maxLetters);
        ++item.revision;
    }
    setItems(items);
}

} // namespace kelvane
