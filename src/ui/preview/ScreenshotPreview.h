#pragma once

#include "core/preview/PixelSampler.h"
#include "core/preview/ScreenshotPreviewState.h"
#include "core/rack/RackPhotoItem.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QThreadPool>

#include <functional>

class QPropertyAnimation;
class QWidget;

namespace kelvane {

class Haptics;
class NotificationHelper;
class PhotoRackManager;
class ScreenshotMarkupView;
struct PopoverCompanions;

// The one preview and markup window for rack items: shows an item large, lets it be marked up and
// cropped, samples pixel colours and saves the result back onto the rack. It shows the item's
// display image at once and swaps in the picture decoded at the window's size; the eyedropper
// samples only the whole picture and a save draws the marks into it, both read from the item's
// file off the UI thread.
class ScreenshotPreview : public QObject {
    Q_OBJECT
public:
    struct Services {
        PhotoRackManager& rack;
        NotificationHelper& notifications;
        Haptics& haptics;
        // The usable area of the main screen; empty when there is no screen.
        std::function<QRectF()> screenArea;
        // Whether windows may be translucent (a compositor runs).
        std::function<bool()> translucent;
        // Gives the keyboard back to the popover when it is shown.
        std::function<void()> refocusPopover;
    };

    static constexpr int kFadeInMs = 150;
    static constexpr int kFadeOutMs = 120;
    static constexpr int kWidenMs = 180;

    explicit ScreenshotPreview(const Services& services, QObject* parent = nullptr);
    ~ScreenshotPreview() override;

    static ScreenshotPreview& shared();
    // The usable area of the main screen: the one holding the program's active window, else the
    // primary one; empty when there is no screen.
    static QRectF mainScreenArea();

    ScreenshotPreviewState& state() { return m_state; }
    QWidget* window() const;
    bool isVisible() const;

    void show(const RackPhotoItem& item, bool startInMarkupMode);
    void hide();
    // "Hide" of the whole program: a markup goes away as it is, marks and all, and bringBack()
    // shows it again; a plain preview is hidden.
    void putAway();
    void bringBack();
    bool isPutAway() const { return m_putAway; }
    // Lets the popover's monitors and countdown see and drive this preview.
    void serve(PopoverCompanions& companions);
    void enterMarkupMode();
    void undoAnnotation();
    // Hides at once and has the marks written into the rack item's whole picture off the UI thread;
    // the user is told when the file is written, or why it was not.
    void saveMarkup();
    void applyCurrentCropToWorkingImage();
    void updateHoverSample(QPointF viewPoint, QPointF normalized);
    void pickColor(QPointF normalized);
    // Puts a text item's text on the pasteboard and closes.
    void copyText();
    // True while a picture is still being read for the shown item.
    bool isReading() const { return m_reading > 0; }
    // Whether the eyedropper has the whole picture to sample.
    bool canSample() const { return !m_sampler.isEmpty(); }

private:
    // Marks and a crop baked into the working image by Apply Crop.
    struct AppliedCrop {
        QList<RackAnnotation> annotations;
        std::optional<QRectF> crop;
    };
    // A save not landed yet: the revision it gives its item and the picture the file will hold,
    // as shown when it was saved.
    struct PendingSave {
        int revision = 0;
        QImage picture;
        QSize pictureSize; // invalid when not known
    };

    // A picture read for the shown item, and the item revision it is the picture of.
    struct ReadPicture {
        WholePicture picture;
        int revision = 0;
    };
    // Decodes the shown item off the main thread, fitted into `box` pixels or whole, once the
    // markup saves asked before have written it.
    void readPicture(QSize box, bool whole);
    void pictureRead(const ReadPicture& read, bool whole);
    // `picture` with every applied crop baked in again; none when drawing failed.
    static std::optional<QImage> withAppliedCrops(QImage picture, const QList<AppliedCrop>& applied);

    Services m_services;
    ScreenshotPreviewState m_state;
    RackPhotoItem m_item;
    // The item revision the shown picture is: marks drawn now are saved onto it or not at all.
    int m_revision = 0;
    // A markup put away by "Hide", to be shown again.
    bool m_putAway = false;
    QHash<QUuid, PendingSave> m_pendingSaves;
    QList<AppliedCrop> m_applied;
    PixelSampler m_sampler; // the whole picture, once it has arrived
    bool m_wholeRequested = false;
    int m_generation = 0; // a picture read for an earlier show is dropped
    int m_reading = 0;
    QPointer<ScreenshotMarkupView> m_window;
    QPointer<QPropertyAnimation> m_fade;
    // Last member: waits for a running decode before the rest goes.
    QThreadPool m_reader;
};

} // namespace kelvane
