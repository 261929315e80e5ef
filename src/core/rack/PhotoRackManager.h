#pragma once

#include "core/common/ProcessPools.h"
#include "core/conversion/ConversionTools.h"
#include "core/rack/BasketFlight.h"
#include "core/rack/MarkupWriteBack.h"
#include "core/rack/RackAnimation.h"
#include "core/rack/RackPhotoItem.h"
#include "core/rack/RackPicture.h"
#include "core/rack/RackStore.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QMimeData;

namespace kelvane {

class AppEvents;
class AppSettings;
class Clock;
class DragOffers;
class FrontmostApplication;
class NotificationHelper;
class Pasteboard;
class ScreenshotLocations;
class StandardFolders;
class TextRecognizer;
struct FileConversionResult;
struct PasteboardContents;

// What the rack model works with; `shared()` fills it with the real platform.
struct RackEnvironment {
    AppSettings& settings;
    Pasteboard& pasteboard;
    FrontmostApplication& frontmost;
    const Clock& clock;
    const StandardFolders& folders;
    const ScreenshotLocations& screenshots;
    NotificationHelper& notifications;
    TextRecognizer& recognizer;
    AppEvents& events;
    // The largest device pixel ratio of the screens: display images are made for it.
    double displayPixelRatio = 1;
    // Receives the files that dropped drags only promise; none: such drops hang nothing.
    DragOffers* dragOffers = nullptr;
};

// The rack: screenshots, copied images, dropped files and text squares, front first. Lives on the
// main thread; the views observe its properties and call its operations. It polls the pasteboard
// every 0.5 s, applies its limits every 30 s and saves its store 350 ms after the last change.
// Items keep display images only: pictures are decoded off the main thread, and whole pictures
// are read from their files when copying, exporting, converting or recognising text needs them.
class PhotoRackManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<kelvane::RackPhotoItem> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(
        QUuid activeDraggedID READ activeDraggedID WRITE setActiveDraggedID NOTIFY activeDraggedIDChanged)
    Q_PROPERTY(QSet<QUuid> activeDraggedIDs READ activeDraggedIDs WRITE setActiveDraggedIDs NOTIFY
                   activeDraggedIDsChanged)
    Q_PROPERTY(QSet<QUuid> selectedIDs READ selectedIDs NOTIFY selectedIDsChanged)
    Q_PROPERTY(QUuid hoveredItemID READ hoveredItemID WRITE setHoveredItemID NOTIFY hoveredItemIDChanged)
    Q_PROPERTY(bool isBasketHovered READ isBasketHovered WRITE setBasketHovered NOTIFY isBasketHoveredChanged)
    Q_PROPERTY(bool isExternalDropTargeted READ isExternalDropTargeted WRITE setExternalDropTargeted NOTIFY
                   isExternalDropTargetedChanged)
    Q_PROPERTY(bool isBasketFilling READ isBasketFilling NOTIFY isBasketFillingChanged)
    Q_PROPERTY(QHash<QUuid, kelvane::BasketFlight> flights READ flights NOTIFY flightsChanged)
    Q_PROPERTY(QList<kelvane::RemovedRackBatch> undoStack READ undoStack NOTIFY undoStackChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStackChanged)

public:
    explicit PhotoRackManager(const RackEnvironment& environment, QObject* parent = nullptr);
    ~PhotoRackManager() override;

    // The process-wide rack over the real platform; first used on the main thread.
    static PhotoRackManager& shared();

    // The rail's frame in the rack view's global space (y down), recorded by the rack view.
    static inline QRectF railFrame;

    QList<RackPhotoItem> items() const { return m_items; }
    QUuid activeDraggedID() const { return m_activeDraggedID; }
    void setActiveDraggedID(const QUuid& id);
    QSet<QUuid> activeDraggedIDs() const { return m_activeDraggedIDs; }
    void setActiveDraggedIDs(const QSet<QUuid>& ids);
    QSet<QUuid> selectedIDs() const { return m_selectedIDs; }
    QUuid hoveredItemID() const { return m_hoveredItemID; }
    void setHoveredItemID(const QUuid& id);
    bool isBasketHovered() const { return m_isBasketHovered; }
    void setBasketHovered(bool hovered);
    bool isExternalDropTargeted() const { return m_isExternalDropTargeted; }
    void setExternalDropTargeted(bool targeted);
    // True from the moment a move-all lays out its flights until its items are removed.
    bool isBasketFilling() const { return m_isBasketFilling; }
    // Non-empty exactly while a move-all is under way.
    QHash<QUuid, BasketFlight> flights() const { return m_flights; }
    // Oldest first, at most 10 steps; lives as long as the process.
    QList<RemovedRackBatch> undoStack() const { return m_undoStack; }
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    // True while the pointer is over the hovered item's buttons.
    bool isHoveringButtons = false;

    // The pasteboard change count last seen by the poll or produced by the rack's own writes.
    qint64 lastClipboardChangeCount() const { return m_lastClipboardChangeCount; }

    // Intake. addPhoto, addDroppedItem and addDroppedImage may be called from any thread: they
    // decode off the main thread and hang their items from its event loop, in the order of the
    // calls. An image without a file is kept in its asset before it hangs.
    // A new capture. `decoded`, when given, is its whole picture, not read again. A desktop's
    // screenshot tool may also copy the capture: a copied picture with the same pixels within
    // kSameCaptureSeconds, before or after, is one item with it. `hung` runs on the main thread
    // once the item hangs, or once nothing could.
    void addPhoto(const QUrl& fileUrl, const QImage& decoded = {}, std::function<void()> hung = {});
    static constexpr double kSameCaptureSeconds = 10;
    void addDroppedItem(const QUrl& fileUrl);
    void addDroppedImage(const QImage& image, const QString& name);
    // Hangs the image that dragged data carries as "Dropped Image"; false when it carries none.
    bool addDroppedImage(const QMimeData& data);
    // The drop rule of every drop target: the local files of the drop that exist, each hung in
    // order, or else the file the drop promises, hung once its program has written it into
    // promisedFilesFolder(), or else its image; false when it carries none of them.
    bool handlePasteboardDrop(const QMimeData& data);
    // Whether handlePasteboardDrop would take the data (read while a drag hovers).
    static bool canAcceptPasteboard(const QMimeData& data);
    void addCopiedText(const QString& text);

    // The 0.5 s pasteboard poll.
    void checkClipboardForScreenshot();

    // Both limits: retention, then the count; publishes only when something left.
    void applyLimits();
    // Points items at a moved file. Safe from any thread: the change happens on the main thread.
    void updateItemURL(const QUrl& from, const QUrl& to);

    // Folder of the store ("rack_items.json" and "assets").
    QString persistenceDir() const;
    // Where promised files land; they stay there, as their items point at them.
    QString promisedFilesFolder() const;
    // Writes the store now when a debounced save is still pending, so quitting loses no change.
    void flushPendingSave();
    // At exit, once the event loop has ended: lets the markup saves already asked write their
    // files (within a limit), applies the item updates that other threads queued meanwhile (those
    // saves, a clean-up's last move), then flushes the store.
    void settleAtExit();

    // How to animate the change being published: set only while the change signals of an
    // animated operation are delivered.
    std::optional<RackAnimation> currentAnimation() const { return m_animation; }

    // Selection. Identifiers that are not on the rack are taken as they come.
    void toggleSelection(const QUuid& id);
    void selectAll();
    void clearSelection();

    // Editing. Items are matched by identifier; ones that are not on the rack are ignored.
    void togglePin(const RackPhotoItem& item);
    // Puts the moved item exactly where the target item was.
    void moveItem(const QUuid& from, const QUuid& to);
    void removePhoto(const RackPhotoItem& item);
    void removePhotos(const QList<RackPhotoItem>& items);
    void undoLastRemoval();
    // Lets every item fly into the basket, the last one first, then removes them as one undo step.
    void moveAllToBasket();

    // Copying out. Each pasteboard write is recorded so that the poll does not hang it again.
    // Pictures go as PNG bytes encoded once off the main thread, which every paste is served.
    void copyToClipboard(const RackPhotoItem& item);
    void copyFilesToClipboard(const QList<QUrl>& urls);
    // A new screenshot's automatic copy: its picture in front of its file. The picture comes from
    // what was read already (the file's PNG bytes as they are, else `decoded` encoded once), never
    // from the file, which may have moved on. `done` runs on the main thread once the copy landed,
    // failed or gave way to a newer one.
    void copyScreenshot(const QUrl& fileUrl, const QByteArray& fileBytes, const QImage& decoded,
                        std::function<void()> done = {});
    void copyFilePath(const RackPhotoItem& item);
    // Recognises the item's text off the main thread and puts it on the pasteboard.
    void ocrTextToClipboard(const RackPhotoItem& item);
    // Reads the item's whole picture, draws the marks into it and writes it back off the main
    // thread, after the copies asked before (see MarkupWriteBack); the item then points at what was
    // written. The marks were drawn on the item at `revision`, or on what the saves asked before
    // make of it (markupRevision()): an item changed otherwise is left alone. `done` runs on the
    // main thread once the file is written, with an empty text, or with why nothing was written
    // (the file then left as it was).
    void updateImage(const QUuid& id, int revision, MarkupWriteBack::Drawing draw,
                     std::function<void(const QString& failure)> done);
    // The revision item `id` has once the markup saves asked for it have landed; -1 when it is not
    // on the rack.
    int markupRevision(const QUuid& id) const;
    // Puts plain text on the pasteboard as the rack's own write, so the poll does not hang it.
    void copyPlainText(const QString& text);

    // Where exports of this rack are written.
    QString exportFolder() const;
    // The longest side of the display images.
    int displaySide() const { return m_displaySide; }
    // An item's whole picture, read now on the calling thread, which may be any (a text square
    // rendered at its full size); or why there is none.
    WholePicture fullPicture(const RackPhotoItem& item) const;
    // Makes the file a drag or a share hands over for an item on the picture queue; wait for it
    // only once the file is wanted.
    QFuture<ExportedFile> exportFile(const RackPhotoItem& item, bool asJPEG, bool stripEXIF);
    // Runs `read` on `pool` with the item as the rack holds it (the one given when it is not on the
    // rack), and, when markup saves of it are under way, only once they have written their files,
    // with the item as they leave it: a read never hands out what a save asked before replaces.
    // Main thread; `pool` outlives the read.
    template <class Read>
    QFuture<std::invoke_result_t<Read&, const RackPhotoItem&>> readAfterMarkup(const RackPhotoItem& item,
                                                                               QThreadPool& pool, Read read) {
        using Result = std::invoke_result_t<Read&, const RackPhotoItem&>;
        const ItemAsSaved saved = asSaved(item);
        if (!saved.chain)
            return runOnPool(pool, [item = saved.current, read]() mutable { return read(item); });
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        // Behind the saves on the ordered queue, which alone reads their chain; the read itself
        // runs on its own pool.
        startOnPool(m_orderedQueue, [chain = saved.chain, &pool, promise, read]() mutable {
            fulfilOnPool(pool, std::move(promise),
                         [item = chain->item, read]() mutable { return read(item); });
        });
        return future;
    }
    // Tells the user why a task could not have an item's picture or file.
    void reportFailure(const QString& title, const QString& failure);
    // True while items are being taken in, copied or given their pictures off the main thread.
    bool hasPendingWork() const { return m_pending > 0; }

    // Conversion through the format wheel. convertFiles trashes at once, duplicates as a job and
    // converts as a job of another kind, one file after another and one drop after the other, so
    // a copy never waits for a long conversion; the pasteboard, the notice and the refresh follow
    // on the main thread. convertItems encodes rack items as a job and then points them at the
    // new files.
    void convertFiles(const QList<QUrl>& files, const QString& target);
    void convertItems(const QList<RackPhotoItem>& items, const QString& target);
    static inline const QString kFileConversionJob = QStringLiteral("file-conversion");
    static inline const QString kFileDuplicateJob = QStringLiteral("file-duplicate");
    // The file system, programs and program finder the conversions use.
    void setConversionTools(const ConversionTools& tools) { m_conversionTools = tools; }
    // Called on the main thread after files were created or trashed (the explorer re-reads).
    void setFilesChangedHandler(std::function<void()> handler) { m_filesChanged = std::move(handler); }

signals:
    void itemsChanged();
    void activeDraggedIDChanged();
    void activeDraggedIDsChanged();
    void selectedIDsChanged();
    void hoveredItemIDChanged();
    void isBasketHoveredChanged();
    void isExternalDropTargetedChanged();
    void isBasketFillingChanged();
    void flightsChanged();
    void undoStackChanged();
    // A file conversion's results were handed out (also when every file was skipped).
    void fileConversionFinished();

private:
    template <typename Change> void animated(const RackAnimation& animation, Change&& change) {
        const std::optional<RackAnimation> outer = m_animation;
        m_animation = animation;
        change();
        m_animation = outer;
    }

    void setItems(const QList<RackPhotoItem>& items);
    void setSelectedIDs(const QSet<QUuid>& ids);
    void setFlights(const QHash<QUuid, BasketFlight>& flights);
    void setBasketFilling(bool filling);
    void pushUndoBatch(const QList<RemovedRackBatch::Entry>& entries);
    // Takes the items off the rack and out of the selection; returns them with their indices.
    QList<RemovedRackBatch::Entry> takeItems(const QSet<QUuid>& ids);
    void finishMoveAll(const QList<QUuid>& ids);
    void writePasteboard(const PasteboardContents& contents);
    // An image copy made off the main thread: the PNG and the files to put on the pasteboard, or
    // why there is nothing to put there.
    struct ImageCopy {
        QByteArray png;
        QList<QUrl> fileUrls;
        QString failure;
    };
    // Makes an image copy on the ordered queue and lands it on the main thread, where `landed`
    // then tells of it; only the one asked last lands, and only onto the clipboard it was asked
    // over: whatever was copied meanwhile, here or in another program, is newer. `settled` runs
    // after, whether it landed or not.
    void copyImage(std::function<ImageCopy()> make, std::function<void(const ImageCopy&)> landed,
                   std::function<void()> settled = {});
    // Shows a saved markup in its item and points the item at the file written.
    void pointAtMarkup(const MarkupWriteBack::Result& written);
    // The markup saves of one item not landed yet. Each works on the item as the one before left
    // it; once one wrote nothing the rest write nothing. Touched on the ordered queue only.
    struct MarkupChain {
        RackPhotoItem item;
        bool broken = false;
    };
    // An item as the markup saves asked for it so far leave it: `current` (the item as the rack
    // holds it, else as given) when none is under way, else their chain's item, which only the
    // ordered queue may read, after them.
    struct ItemAsSaved {
        RackPhotoItem current;
        std::shared_ptr<MarkupChain> chain;
        RackPhotoItem item() const { return chain ? chain->item : current; }
    };
    ItemAsSaved asSaved(const RackPhotoItem& item) const;
    // Hands `use` on the main thread the items as asSaved() gives them: at once when no markup
    // save of them is under way, else once those have written their files.
    void afterMarkupSaves(const QList<RackPhotoItem>& items,
                          std::function<void(const QList<RackPhotoItem>&)> use);
    // The position of item `id` on the rack; -1 when it is not there.
    qsizetype indexOfItem(const QUuid& id) const;
    void hangAtFront(const RackPhotoItem& item);
    // Runs `work` on the ordered queue, after what was asked before, and hands its result to
    // `deliver` on the main thread.
    template <typename Work, typename Deliver> void ordered(Work work, Deliver deliver) {
        ++m_pending;
        startOnPool(m_orderedQueue, [this, work, deliver] {
            auto result = work();
            postTo(this, [this, deliver, result] {
                workDone();
                deliver(result);
            });
        });
    }
    // The pixels of a picture after the opaque-content crop, told apart by their size and a hash.
    struct PixelPrint {
        QSize size;
        QByteArray hash;
        friend bool operator==(const PixelPrint&, const PixelPrint&) = default;
    };
    // Computed where the picture is read, off the main thread.
    static PixelPrint pixelPrint(const QImage& picture, const RackPicture::Loaded& loaded);
    // What an intake read off the main thread: the item, with the print of its pixels for the
    // pictures that may be one capture (captures and copied pictures).
    struct IntakeRead {
        RackPhotoItem item;
        std::optional<PixelPrint> print;
    };
    // A capture or a copied picture hung moments ago, at `at` (monotonic seconds) when it was asked.
    struct RecentPicture {
        QUuid id;
        PixelPrint print;
        double at = 0;
        bool copied = false; // from the clipboard, not a capture file
    };
    // Reads an item on the ordered queue and hangs it on the main thread; nothing when `read`
    // gives nothing. `after` runs on the main thread either way.
    void intake(std::function<std::optional<IntakeRead>()> read, std::function<void(IntakeRead)> hang,
                std::function<void()> after = {});
    // Takes the recent picture of the other kind (copied or not) with the same pixels, asked at most
    // kSameCaptureSeconds before `at`; forgets the ones older than that.
    std::optional<RecentPicture> takeSameCapture(const PixelPrint& print, bool copied, double at);
    // An image without a file: cut to its content and kept in its asset, then hung at the front.
    void intakeImage(const QImage& image, const QByteArray& encoded, const QString& name, bool fromPasteboard);
    // Asks the program of the drop being performed for the file it promises; false when there
    // is no such drop to ask.
    bool receivePromisedFile(const QMimeData& data);
    // Moves a delivered file out of its staging folder to a free name and hangs it; the staging
    // folder goes either way.
    void landPromisedFile(const QString& staging, const QString& file);
    // Gives every item without a display image its picture: text squares and icons at once, the
    // others decoded on the picture queue.
    void loadPictures();
    void pictureLoaded(const QUuid& id, int revision, const QString& path,
                       const std::optional<RackPicture::Loaded>& loaded);
    void workDone();
    // Hangs `item` at the front in place of every item that is the same thing, keeping the
    // first one's pin.
    void rehang(RackPhotoItem item, const std::function<bool(const RackPhotoItem&)>& sameThing);
    void rehangFile(const RackPhotoItem& item);
    void finishFileConversion(const FileConversionResult& result, int dropped, const QString& target);
    // A rack item's new file. One encoded from the item's whole file (margins and all) comes with
    // its picture read from it, when it could be read.
    struct ConvertedItem {
        QUuid id;
        int revision = 0; // the item's revision that was read: it is repointed only while it has it
        QString path;
        bool fromWholeFile = false;
        std::optional<RackPicture::Loaded> picture;
    };
    // What a conversion of rack items wrote, and why the pictures it could not read were left out.
    struct ItemConversion {
        QList<ConvertedItem> written;
        QStringList unread;
    };
    // Points the converted items (by id) at their new files, then fills the pasteboard and notifies.
    void finishItemConversion(const ItemConversion& done, const QString& target);
    void startItemConversion(const QList<RackPhotoItem>& items, const QString& target);
    void filesChanged();
    void loadRecentScreenshots();
    void refreshTextSquares();
    void savePersistedItems();
    void postAutoPopIfWanted();
    QDateTime now() const;

    RackEnvironment m_env;
    RackStore m_store;
    QList<RackPhotoItem> m_items;
    QUuid m_activeDraggedID;
    QSet<QUuid> m_activeDraggedIDs;
    QSet<QUuid> m_selectedIDs;
    QUuid m_hoveredItemID;
    bool m_isBasketHovered = false;
    bool m_isExternalDropTargeted = false;
    qint64 m_lastClipboardChangeCount = 0;
    std::optional<RackAnimation> m_animation;
    bool m_isBasketFilling = false;
    QHash<QUuid, BasketFlight> m_flights;
    QList<RemovedRackBatch> m_undoStack;
    QTimer m_clipboardTimer;
    QTimer m_expiryTimer;
    QTimer m_saveTimer;
    ConversionTools m_conversionTools;
    std::function<void()> m_filesChanged;
    int m_displaySide;
    QSet<QUuid> m_unscanned;    // items from the store or the start scan: content not yet searched
    QSet<QUuid> m_loading;      // items whose pictures are being decoded
    bool m_landingPictures = false;
    std::atomic<int> m_pending = 0; // work started on a queue whose result is not back yet
    quint64 m_imageCopyTicket = 0;  // the image copy asked last
    QList<RecentPicture> m_recentPictures; // oldest first
    // Items with markup saves under way: how many, and the chain they work on.
    QHash<QUuid, std::pair<int, std::shared_ptr<MarkupChain>>> m_markupSaves;
    // Last members: destroyed first, they wait for running work while the rest still exists.
    QThreadPool m_pictureQueue; // decoding of items already on the rack, side by side
    QThreadPool m_orderedQueue; // intake and copies, one after another in the order asked
};

} // namespace kelvane
