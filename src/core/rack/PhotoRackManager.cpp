/*
 * Holds the rack's list of items on the main thread and keeps it current as settings, time, moved
 * files and finished decodes change it. An operation builds a changed copy of the list and
 * publishes it whole; itemsChanged then starts the debounced save, unless m_landingPictures says
 * that only pictures were filled in. loadPictures() sends the items that need decoding to the
 * picture queue, and pictureLoaded() takes each result back on the main thread, where the item's
 * revision and path decide whether it still applies. At exit, settleAtExit() has to run after the
 * event loop has ended, as it delivers the queued results itself before the last save.
 */
#include "core/rack/PhotoRackManager.h"

#include "core/common/AppEvents.h"
#include "core/common/ProcessPools.h"
#include "core/common/Publish.h"
#include "core/rack/RackLimits.h"
#include "core/rack/TextSquare.h"
#include "platform/FileIcons.h"
#include "platform/FreedMemory.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "platform/Clock.h"
#include "platform/DragOffers.h"
#include "platform/ExitDeadline.h"
#include "platform/FrontmostApplication.h"
#include "platform/Notifier.h"
#include "platform/Pasteboard.h"
#include "platform/ScreenshotLocations.h"
#include "platform/StandardFolders.h"
#include "platform/StoreFile.h"
#include "platform/TextRecognizer.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace kelvane {

namespace {
constexpr int kClipboardPollMs = 500;
constexpr int kLimitsPassMs = 30000;
constexpr int kSaveDebounceMs = 350;
constexpr int kDroppedIconSize = 256;
// How long quitting lets markup saves already asked write their files.
constexpr int kQuitWriteMs = 30000;

// The search starts from 1, so the result is 1 when there is no screen and never less than that.
double largestScreenPixelRatio() {
    double ratio = 1;
    for (const QScreen* screen : QGuiApplication::screens())
        ratio = std::max(ratio, screen->devicePixelRatio());
    return ratio;
}
} // namespace

PhotoRackManager::PhotoRackManager(const RackEnvironment& environment, QObject* parent)
    : QObject(parent), m_env(environment),
      m_store(environment.folders.programData() + QStringLiteral("/Rack")),
      m_lastClipboardChangeCount(environment.pasteboard.changeCount()),
      m_conversionTools(ConversionTools::system()),
      m_displaySide(RackPicture::displaySide(environment.displayPixelRatio)) {
    // At least two pictures are decoded side by side even on a small machine; with 8 hardware
    // threads the queue gets 4.
    m_pictureQueue.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    // The single thread is what gives this queue its order. ordered() and the markup chains, which
    // have no lock, rely on its jobs never overlapping; a second thread would break both.
    m_orderedQueue.setMaxThreadCount(1);
    StoreFile::ensurePrivateFolder(m_store.folder());
    m_items = m_store.load(m_env.settings.rackCopiedTextMaxLetters(), m_displaySide);
    // Items with a file are searched for their content when their picture is first read. The
    // others are read with the content rectangle they already have.
    for (const RackPhotoItem& item : std::as_const(m_items)) {
        if (item.hasFile())
            m_unscanned.insert(item.id);
    }
    loadRecentScreenshots();
    // The limits come after everything that adds items and before the pictures, so nothing is
    // decoded for an item that is dropped at once. The save connection is not made yet; the timer
    // start at the end of the constructor covers these changes.
    applyLimits();
    loadPictures();

    // Each change restarts this single shot, so a burst ends in one write: changes at 0, 200 and
    // 400 ms are written at about 750 ms.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDebounceMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &PhotoRackManager::savePersistedItems);
    // A picture that was read changes nothing the store holds.
    connect(this, &PhotoRackManager::itemsChanged, this, [this] {
        if (!m_landingPictures)
            m_saveTimer.start();
    });

    m_clipboardTimer.setInterval(kClipboardPollMs);
    connect(&m_clipboardTimer, &QTimer::timeout, this, &PhotoRackManager::checkClipboardForScreenshot);
    m_clipboardTimer.start();
    m_expiryTimer.setInterval(kLimitsPassMs);
    connect(&m_expiryTimer, &QTimer::timeout, this, &PhotoRackManager::applyLimits);
    m_expiryTimer.start();

    AppSettings& settings = m_env.settings;
    // Queued connections let the limits run from the event loop, not inside the call that changes
    // the setting.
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

PhotoRackManager::~PhotoRackManager() {
    // Pictures not read yet are not waited for.
    m_pictureQueue.clear();
}

PhotoRackManager& PhotoRackManager::shared() {
    // The manager is created once, on first use, and not deleted here, so its destructor does not
    // end its work; the queues are handed to stopWithApplication() for that.
    static PhotoRackManager* manager = [] {
        auto* made = new PhotoRackManager(RackEnvironment{
            AppSettings::shared(), Pasteboard::general(), FrontmostApplication::system(), Clock::system(),
            StandardFolders::system(), ScreenshotLocations::system(), NotificationHelper::shared(),
            TextRecognizer::system(), AppEvents::shared(), largestScreenPixelRatio(), &DragOffers::system()});
        // Its work ends before the services it uses; settleAtExit() has let the saves finish by then.
        stopWithApplication(made->m_pictureQueue);
        stopWithApplication(made->m_orderedQueue);
        return made;
    }();
    return *manager;
}

QString PhotoRackManager::persistenceDir() const {
    // Ensured again at each call, as the folder may have been deleted since the constructor did
    // it.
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
    // A running timer means there are changes not written yet. It is stopped first so that the
    // same list is not written a second time.
    m_saveTimer.stop();
    savePersistedItems();
}

void PhotoRackManager::settleAtExit() {
    // Markup saves asked before the quit write their files within the limit (the quit's deadline
    // when it is sooner); one not started by then never starts, so no file is left half-written.
    if (!m_orderedQueue.waitForDone(ExitDeadline::waitMs(kQuitWriteMs)))
        m_orderedQueue.clear();
    // clear() drops only jobs that have not started; the one running when the limit passed still
    // has to be waited for.
    waitForPool(m_orderedQueue);
    // Workers hand their results over as calls queued to this object, and no event loop is left to
    // run them. They are delivered here, before the flush, because the changes they make start the
    // save timer that the flush looks at.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    flushPendingSave();
}

void PhotoRackManager::postAutoPopIfWanted() {
    if (m_env.settings.autoPopRackOnScreenshot())
        m_env.events.postAutoPopRack();
}

void PhotoRackManager::hangAtFront(const RackPhotoItem& item) {
    // The maximum is applied to the copy before it is published, so observers get one change and
    // not a list that is too long first and cut afterwards.
    QList<RackPhotoItem> items = m_items;
    items.prepend(item);
    setItems(trimmedToMax(items, m_env.settings.rackMaxHangers()));
}

void PhotoRackManager::rehang(RackPhotoItem item,
                              const std::function<bool(const RackPhotoItem&)>& sameThing) {
    // Items that match are left out of the new list and the rest keep their order. With A, B
    // (pinned), C and B2 on the rack, and B and B2 matching the new item N, the result before
    // trimming is N (pinned), A, C. Without a match N keeps its own pin value.
    QList<RackPhotoItem> items;
    bool first = true;
    for (const RackPhotoItem& existing : m_items) {
        if (!sameThing(existing)) {
            items.append(existing);
            continue;
        }
        // Only the first match, the one nearest the front, passes its pin on; a pin on a later
        // duplicate is dropped with it.
        if (first)
            item.isPinned = existing.isPinned;
        first = false;
    }
    items.prepend(item);
    setItems(trimmedToMax(items, m_env.settings.rackMaxHangers()));
}

// --- Limits ---------------------------------------------------------------------------------

void PhotoRackManager::applyLimits() {
    // Retention goes first so that expired items take no places in the count: with a maximum of 3
    // and five items of which two have expired, the other three all fit.
    const QList<RackPhotoItem> kept =
        trimmedToMax(withinRetention(m_items, m_env.settings.rackRetentionMinutes(), now()),
                     m_env.settings.rackMaxHangers());
    // Most passes of the 30 s timer end here when nothing has expired; publishing anyway would
    // start a save each time.
    if (kept == m_items)
        return;
    setItems(kept);
    // Items that left must not stay selected. The set is built from m_items after the new list is
    // published, and the selection is cut down to it.
    QSet<QUuid> present;
    for (const RackPhotoItem& item : m_items)
        present.insert(item.id);
    setSelectedIDs(m_selectedIDs & present);
}

void PhotoRackManager::updateItemURL(const QUrl& from, const QUrl& to) {
    // The whole change is posted, with both addresses copied, because the caller may be on another
    // thread while m_items and the undo stack belong to the main thread.
    postTo(this, [this, from, to] {
        // Both sides of the comparison are cleaned, so "/a/./b.png" and "/a/b.png" count as the
        // same file.
        const QString old = QDir::cleanPath(from.toLocalFile());
        auto repoint = [&old, &to](RackPhotoItem& item) {
            if (!item.hasFile() || QDir::cleanPath(item.filePath()) != old)
                return false;
            item.url = to;
            // The new revision makes pictureLoaded() turn down a read that was started before the
            // move; if the item has no picture yet, it is then read from the new place.
            ++item.revision;
            return true;
        };
        QList<RackPhotoItem> items = m_items;
        for (RackPhotoItem& item : items)
            repoint(item);
        setItems(items);
        // A removed item comes back from its file: the undo steps follow the file too.
        bool undoChanged = false;
        // The steps are edited in place, so the signal is sent by hand, once, and only if an entry
        // was repointed. The |= calls repoint() for every entry; a short-circuiting || would stop
        // changing them after the first hit.
        for (RemovedRackBatch& batch : m_undoStack) {
            for (RemovedRackBatch::Entry& entry : batch.entries)
                undoChanged |= repoint(entry.item);
        }
        if (undoChanged)
            emit undoStackChanged();
    });
}

// --- Text squares ---------------------------------------------------------------------------

void PhotoRackManager::addCopiedText(const QString& text) {
    const QString clean = TextSquare::trimmed(text);
    if (clean.isEmpty())
        return;
    RackPhotoItem item;
    item.id = QUuid::createUuid();
    item.image = TextSquare::render(clean, m_env.settings.rackCopiedTextMaxLetters(), m_displaySide);
    item.pixelSize = QSize(TextSquare::kFullSide, TextSquare::kFullSide);
    item.name = TextSquare::itemName(clean);
    item.date = now();
    item.copiedText = clean;
    item.sourceApp = m_env.frontmost.localizedName();

    // Copying a text that already hangs moves it to the front as a new item, with a new id and
    // date, instead of adding a second square. An item without copied text never matches.
    rehang(item, [&clean](const RackPhotoItem& existing) { return existing.copiedText == clean; });
    postAutoPopIfWanted();
}

void PhotoRackManager::refreshTextSquares() {
    const qint64 maxLetters = m_env.settings.rackCopiedTextMaxLetters();
    QList<RackPhotoItem> items = m_items;
    for (RackPhotoItem& item : items) {
        if (!item.copiedText)
            continue;
        item.image = TextSquare::render(*item.copiedText, maxLetters, m_displaySide);
        // The square shows another picture now, so work that was begun on the old one can tell by
        // the revision.
        ++item.revision;
    }
    setItems(items);
}

// --- Pictures -------------------------------------------------------------------------------

WholePicture PhotoRackManager::fullPicture(const RackPhotoItem& item) const {
    // The settings are read under their lock.
    return item.fullPicture(m_env.settings.rackCopiedTextMaxLetters());
}

void PhotoRackManager::loadPictures() {
    // Items that have a picture are skipped, so this may be called at any time to fill the gaps.
    // Squares and icons are made right here in the copy, while the others are only started and
    // land one by one in pictureLoaded().
    QList<RackPhotoItem> items = m_items;
    bool changed = false;
    for (RackPhotoItem& item : items) {
        if (!item.image.isNull())
            continue;
        if (item.copiedText) {
            item.image = TextSquare::render(*item.copiedText, m_env.settings.rackCopiedTextMaxLetters(), m_displaySide);
            item.pixelSize = QSize(TextSquare::kFullSide, TextSquare::kFullSide);
            changed = true;
            continue;
        }
        if (item.isFileIcon) {
            item.image = fileIconImage(item.filePath(), kDroppedIconSize);
            changed = true;
            continue;
        }
        // An item still without a picture may already be on the queue; without this check a second
        // call would decode it twice and count it twice in m_pending.
        if (m_loading.contains(item.id))
            continue;
        m_loading.insert(item.id);
        ++m_pending;
        // The worker gets copies of what it needs, as the list may change on the main thread while
        // it decodes.
        const QString path = item.picturePath();
        const bool scan = m_unscanned.contains(item.id);
        const QRect content = item.contentRect;
        const QSize size = item.pixelSize;
        const int side = m_displaySide;
        startOnPool(m_pictureQueue, [this, id = item.id, revision = item.revision, path, scan, content, size, side] {
            // This stays empty when the picture cannot be read, which pictureLoaded() takes as the
            // failure.
            std::optional<RackPicture::Loaded> loaded;
            if (scan) {
                // A first read searches the whole file for its content, so it also yields the
                // content rectangle and the size.
                loaded = RackPicture::fromFile(path, side);
            } else if (QImage display = RackPicture::read(path, content, side); !display.isNull()) {
                // A later read trusts the rectangle it was given. When the item has no valid size,
                // that of the display image stands in: one decoded to 800 by 600 gives 800 by 600.
                loaded = RackPicture::Loaded{display, size.isValid() ? size : display.size(), content};
            }
            postTo(this, [this, id, revision, path, loaded] { pictureLoaded(id, revision, path, loaded); });
        });
    }
    // Only squares and icons count as a change here; for reads that were merely started there is
    // nothing to show yet.
    if (!changed)
        return;
    // The list is assigned directly so that the flag is up exactly while the signal is delivered.
    // The save connection runs inside the emit and reads the flag there, so lowering it earlier
    // would start a needless save.
    m_landingPictures = true;
    m_items = items;
    emit itemsChanged();
    m_landingPictures = false;
}

// Balances one ++m_pending from loadPictures() or ordered(). A job that ended without this call
// would leave hasPendingWork() true for good.
void PhotoRackManager::workDone() {
    // Whole pictures were decoded on the way: what they took goes back to the system once no
    // more are on their way.
    if (--m_pending == 0)
        releaseFreedMemory();
}

qsizetype PhotoRackManager::indexOfItem(const QUuid& id) const {
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(),
                                 [&id](const RackPhotoItem& item) { return item.id == id; });
    return it == m_items.cend() ? -1 : it - m_items.cbegin();
}

void PhotoRackManager::pictureLoaded(const QUuid& id, int revision, const QString& path,
                                     const std::optional<RackPicture::Loaded>& loaded) {
    // Both steps come before any return: the job is over whatever became of the item, and an id
    // left in m_loading would make the loadPictures() call below skip it forever.
    workDone();
    m_loading.remove(id);
    const qsizetype index = indexOfItem(id);
    // The item left the rack while its picture was being read, so the result is dropped.
    if (index < 0)
        return;
    // The item changed while it was read (its file moved, a conversion or a markup save landed):
    // what was read is no longer its picture. One still without a picture is read as it is now.
    if (m_items[index].revision != revision || m_items[index].picturePath() != path) {
        loadPictures();
        return;
    }
    // Taken out only after the revision check, so an item that has to be read again is still
    // searched for its content. The return value tells whether this was its first read.
    const bool scanned = m_unscanned.remove(id);
    QList<RackPhotoItem> items = m_items;
    RackPhotoItem& item = items[index];
    if (!loaded) {
        // A stored or found file that is no readable picture does not hang, as at a load.
        if (scanned) {
            items.removeAt(index);
            // This removal goes through setItems() without the flag, so the store is saved without
            // the item.
            setItems(items);
        }
        // An item that was not waiting for its first scan stays on the rack without a picture; the
        // next loadPictures() tries it again.
        return;
    }
    item.image = loaded->display;
    item.pixelSize = loaded->pixelSize;
    // A scan that finds the content elsewhere than the item was shown by makes another picture of
    // it: marks drawn on the old one would land shifted.
    if (item.contentRect != loaded->contentRect)
        ++item.revision;
    item.contentRect = loaded->contentRect;
    // As in loadPictures(), the flag keeps this landing from starting a save.
    m_landingPictures = true;
    m_items = items;
    emit itemsChanged();
    m_landingPictures = false;
}

} // namespace kelvane
