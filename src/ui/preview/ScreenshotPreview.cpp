/*
 * Runs the screenshot preview from opening an item to saving its marks. Calling show fills the
 * shared state with the display image and opens the window, then a background read brings a
 * sharper picture, and the eyedropper asks for the whole one. Results are matched by m_generation,
 * which changes with each show and hide, and by the item's revision, so that a late read can't
 * alter another picture. Changes to the state are announced with publish, and saveMarkup hands the
 * rack a copy of the marks to draw into the file's picture.
 */
#include "ui/preview/ScreenshotPreview.h"

#include "core/common/ProcessPools.h"
#include "core/preview/MarkupRenderer.h"
#include "core/preview/PreviewFrame.h"
#include "core/rack/PhotoRackManager.h"
#include "core/settings/NotificationHelper.h"
#include "platform/Haptics.h"
#include "ui/preview/ScreenshotMarkupView.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/CustomMenuPanel.h"
#include "ui/shell/PopoverCompanions.h"
#include "ui/shell/StatusItemHandler.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace kelvane {

ScreenshotPreview::ScreenshotPreview(const Services& services, QObject* parent)
    : QObject(parent), m_services(services) {
    // Reads run one after another on this single thread.
    m_reader.setMaxThreadCount(1);
    // The eyedropper picks the picture's own pixels, not the shown ones; a save's picture shown
    // before it landed is read once it has.
    connect(&m_state, &ScreenshotPreviewState::changed, this, [this] {
        if (m_state.isEyedropperActive && !m_wholeRequested && m_state.itemID && !m_state.copiedText) {
            // Set before the read starts, so further changes while the eyedropper is on don't
            // start another. It stays set until a failed read, a show or a hide clears it.
            m_wholeRequested = true;
            readPicture({}, true);
        }
    });
}

ScreenshotPreview::~ScreenshotPreview() {
    // The window has no parent and refers back to this object and its state, so it must go while
    // both still exist.
    delete m_window;
}

ScreenshotPreview& ScreenshotPreview::shared() {
    static ScreenshotPreview* preview = new ScreenshotPreview(
        Services{PhotoRackManager::shared(), NotificationHelper::shared(), Haptics::system(),
                 &ScreenshotPreview::mainScreenArea,
                 [] { return QGuiApplication::platformName() != QLatin1String("offscreen"); },
                 [] {
                     // Gives the keyboard back to the popover, but only if it is open; a closed
                     // one is not opened by this.
                     StatusItemHandler& handler = StatusItemHandler::shared();
                     if (CustomMenuPanel* panel = handler.panel(); panel && panel->isVisible())
                         panel->activateWindow();
                 }});
    return *preview;
}

// Prefers the screen of the focused window, then the primary one. With no screen the area is
// empty, and show then fills the state without opening a window.
QRectF ScreenshotPreview::mainScreenArea() {
    const QWindow* active = QGuiApplication::focusWindow();
    const QScreen* screen = active && active->screen() ? active->screen() : QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->availableGeometry()) : QRectF();
}

QWidget* ScreenshotPreview::window() const {
    return m_window;
}

bool ScreenshotPreview::isVisible() const {
    return m_window && m_window->isVisible();
}

// Reads the item's picture in the background, either fitted to box or whole; box is ignored for a
// whole read. The generation is copied now and compared when the read ends, so a result for an
// item since replaced or hidden is dropped.
void ScreenshotPreview::readPicture(QSize box, bool whole) {
    const int generation = m_generation;
    const PhotoRackManager& rack = m_services.rack;
    ++m_reading;
    auto* watcher = new QFutureWatcher<ReadPicture>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, whole] {
        const ReadPicture read = watcher->result();
        watcher->deleteLater();
        // Counted down even for a dropped result, or m_reading would never return to zero.
        --m_reading;
        if (generation == m_generation)
            pictureRead(read, whole);
    });
    watcher->setFuture(
        m_services.rack.readAfterMarkup(m_item, m_reader, [&rack, box, whole](const RackPhotoItem& item) {
            if (!whole)
                return ReadPicture{{item.imageFitting(box), {}}, item.revision};
            WholePicture picture = rack.fullPicture(item);
            // Made ready for sampling here, not on the UI thread.
            if (picture.ok())
                picture.image = PixelSampler::prepared(picture.image);
            return ReadPicture{picture, item.revision};
        }));
}

// Takes a finished read on the UI thread. A whole picture goes to the colour sampler only, a
// fitted one replaces the working image if it is sharper. Only the whole read reports a failure,
// as the user asked for it; without a fitted one the display image simply stays.
void ScreenshotPreview::pictureRead(const ReadPicture& read, bool whole) {
    const WholePicture& picture = read.picture;
    // What was read is another picture than the one shown (the item changed, or a save shown before
    // it landed wrote nothing).
    const bool current = read.revision == m_revision;
    if (whole) {
        if (!picture.ok() || !current) {
            // Nothing to pick from: the eyedropper goes off and says why.
            m_wholeRequested = false;
            // Must be off before publish: with m_wholeRequested already cleared, an active
            // eyedropper would make the changed handler start the same read again.
            m_state.isEyedropperActive = false;
            m_state.clearHover();
            m_state.publish();
            m_services.notifications.sendNotification(
                QStringLiteral("Pick Color Failed"),
                current ? picture.failure
                        : QStringLiteral("%1 changed while it was shown.").arg(m_item.name));
            return;
        }
        // Only in preview mode, where nothing was applied: the picture is what is shown.
        if (m_applied.isEmpty()) {
            m_sampler.rebuild(picture.image);
            m_state.publish();
        }
        return;
    }
    if (!current)
        return;
    // A picture no sharper than the display image (its file is gone) changes nothing.
    if (!picture.ok() || (picture.image.width() <= m_item.image.width() && picture.image.height() <= m_item.image.height()))
        return;
    // A crop may have been applied while the read was under way. The sharper picture goes through
    // the same steps, or it would bring back what was cut off.
    const std::optional<QImage> shown = withAppliedCrops(picture.image, m_applied);
    if (!shown)
        return;
    m_state.workingImage = *shown;
    m_state.publish();
}

// Repeats the applied steps in order, each on the result of the one before, since its marks and
// crop were made on that result. An empty list returns the picture unchanged. One failed step
// gives nothing at all, so a partly marked picture is never handed on.
std::optional<QImage> ScreenshotPreview::withAppliedCrops(QImage picture, const QList<AppliedCrop>& applied) {
    for (const AppliedCrop& step : applied) {
        const auto composite = MarkupRenderer::renderComposite(picture, step.annotations, step.crop, true);
        if (!composite)
            return std::nullopt;
        picture = *composite;
    }
    return picture;
}

void ScreenshotPreview::show(const RackPhotoItem& item, bool startInMarkupMode) {
    // From here on, reads started for the former item are dropped when they land.
    ++m_generation;
    m_putAway = false;
    m_item = item;
    m_revision = item.revision;
    m_applied.clear();
    m_sampler.rebuild(QImage());
    m_wholeRequested = false;
    ScreenshotPreviewState& s = m_state;
    s.itemID = item.id;
    s.workingImage = item.image;
    s.pictureSize = item.pictureSize();
    // A save of this item still being written: what is shown and marked is the picture the file
    // will hold, not the one it holds now.
    const auto pending = m_pendingSaves.constFind(item.id);
    // The entry counts only while the rack's markup revision is the one that save produces. If an
    // item at revision 3 was saved as 4 and the rack says 4, the pending picture is shown and
    // m_revision becomes 4, so the next save builds on it.
    if (pending != m_pendingSaves.cend() && pending->revision == m_services.rack.markupRevision(item.id)) {
        m_revision = pending->revision;
        s.workingImage = pending->picture;
        s.pictureSize = pending->pictureSize;
    }
    s.copiedText = item.copiedText;
    s.isEyedropperActive = false;
    s.pickedHexColor.reset();
    s.pickedColor.reset();
    s.clearHover();
    // Text clips are never marked up.
    s.setMarkupMode(startInMarkupMode && !item.copiedText);
    s.annotations.clear();
    s.activeAnnotation.reset();
    s.cropRect.reset();
    s.publish();

    // The state is complete by now, so without a screen area the item is still set, only no window
    // opens.
    const QRectF area = m_services.screenArea ? m_services.screenArea() : QRectF();
    if (area.isEmpty())
        return;
    // The frame follows the size of the full picture where it is known, so the small display image
    // doesn't decide the layout.
    const QSize laidOut = s.pictureSize.isValid() ? s.pictureSize : s.workingImage.size();
    const QRectF frame = PreviewFrame::frameFor(area, QSizeF(laidOut), startInMarkupMode);
    if (!m_window)
        m_window = new ScreenshotMarkupView(*this, m_services.translucent && m_services.translucent());
    // Sharp on this screen: the picture at the window's size in device pixels.
    if (!item.copiedText)
        readPicture((frame.size() * m_window->devicePixelRatioF()).toSize(), false);
    // A fade-out still running would hide the window at its end. Stopped early, it doesn't emit
    // finished, and so its hiding step never runs.
    if (m_fade)
        m_fade->stop();
    m_window->setGeometry(frame.toRect());
    // Made transparent before it is shown, to avoid a flash at full strength; the fade has no
    // start value and begins from this one.
    m_window->setWindowOpacity(0);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    auto* fade = new QPropertyAnimation(m_window, "windowOpacity", this);
    fade->setDuration(kFadeInMs);
    fade->setEndValue(1.0);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Ends the preview: the modes go off at once, while the window stays visible until the fade is
// over.
void ScreenshotPreview::hide() {
    if (!m_window)
        return;
    // A preview closed for good must not return with the next bringBack.
    m_putAway = false;
    // The whole picture goes, and a read still under way for it is dropped when it lands; what is
    // shown stays until the next show.
    ++m_generation;
    m_sampler.rebuild(QImage());
    m_wholeRequested = false;
    // Switched off before publish, because m_wholeRequested is clear again and the changed handler
    // would otherwise start a new read.
    m_state.isEyedropperActive = false;
    m_state.clearHover();
    m_state.setMarkupMode(false);
    m_state.activeAnnotation.reset();
    m_state.publish();
    if (m_fade)
        m_fade->stop();
    auto* fade = new QPropertyAnimation(m_window, "windowOpacity", this);
    fade->setDuration(kFadeOutMs);
    fade->setEndValue(0.0);
    m_fade = fade;
    // The window may be deleted during the fade, so the lambda holds a guarded pointer and checks
    // it.
    QPointer<ScreenshotMarkupView> window = m_window;
    connect(fade, &QPropertyAnimation::finished, this, [this, window] {
        if (!window)
            return;
        window->hide();
        if (m_services.refocusPopover)
            m_services.refocusPopover();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Makes room for another window without losing unsaved marks. In markup mode the window is hidden
// at once and the state is left alone, for bringBack to go on from; outside it there is nothing to
// keep, and the ordinary hide runs.
void ScreenshotPreview::putAway() {
    if (!isVisible())
        return;
    if (!m_state.isMarkupMode()) {
        hide();
        return;
    }
    if (m_fade)
        m_fade->stop();
    // A stopped fade can leave the window half transparent, and bringBack shows it without a fade
    // of its own.
    m_window->setWindowOpacity(1);
    m_window->hide();
    m_putAway = true;
}

void ScreenshotPreview::bringBack() {
    // The flag is read and cleared in one step, so a second call without a new putAway does
    // nothing.
    if (!std::exchange(m_putAway, false) || !m_window)
        return;
    m_window->show();
    // Over the window whose opening brought it back, as it floats over every other.
    QTimer::singleShot(0, m_window, [window = m_window.data()] { window->raise(); });
}

// Connects the popover's callbacks to this preview. They hold a bare pointer to it, so it has to
// outlive their use.
void ScreenshotPreview::serve(PopoverCompanions& companions) {
    companions.previewWindow = [this] { return window(); };
    companions.previewInMarkupMode = [this] { return m_state.isMarkupMode(); };
    companions.hidePreview = [this] { hide(); };
    companions.showPreview = [this](const QUuid& id, bool markup) {
        // The item is looked up when the call comes; an id no longer on the rack shows nothing.
        for (const RackPhotoItem& item : m_services.rack.items())
            if (item.id == id)
                show(item, markup);
    };
    companions.enterMarkupMode = [this] { enterMarkupMode(); };
    companions.undoAnnotation = [this] { undoAnnotation(); };
    companions.saveMarkup = [this] { saveMarkup(); };
    companions.previewPutAway = [this] { return isPutAway(); };
    companions.bringBackPreview = [this] { bringBack(); };
}

// Turns off the eyedropper, widens the window if the markup layout needs it, and switches the mode
// last. Without a window only the state changes.
void ScreenshotPreview::enterMarkupMode() {
    m_state.isEyedropperActive = false;
    m_state.clearHover();
    if (m_window) {
        QRectF area = m_services.screenArea ? m_services.screenArea() : QRectF();
        if (area.isEmpty() && m_window->screen())
            area = m_window->screen()->availableGeometry();
        if (!area.isEmpty()) {
            const QRectF current = m_window->geometry();
            const QRectF target = PreviewFrame::widenedForMarkup(area, current);
            // A frame that is already wide enough isn't animated. The animation has no start
            // value, so it grows from where the window is now.
            if (target != current) {
                auto* widen = new QPropertyAnimation(m_window, "geometry", this);
                widen->setDuration(kWidenMs);
                widen->setEasingCurve(QEasingCurve::OutCubic);
                widen->setEndValue(target.toRect());
                widen->start(QAbstractAnimation::DeleteWhenStopped);
            }
        }
    }
    m_state.setMarkupMode(true);
}

void ScreenshotPreview::undoAnnotation() {
    m_state.undoAnnotation();
}

void ScreenshotPreview::saveMarkup() {
    // A text clip or an empty preview has nothing to save, so it just closes.
    if (!m_state.itemID || m_state.copiedText) {
        hide();
        return;
    }
    // The marks are drawn into the whole picture as it is in the item's file when the save runs,
    // off the UI thread; the user hears of it once the file is written. Nothing is written unless
    // the marks really were drawn: an unmarked image could publish what the user redacted.
    NotificationHelper& notifications = m_services.notifications;
    const QUuid id = *m_state.itemID;
    // Shown again before it lands, the item shows what this save writes.
    const int produced = m_revision + 1;
    // Draws the marks into the working image as well, for show to use until the file is written.
    // The entry is stored before updateImage is called, so that the completion callback finds it.
    // If this drawing fails there is no entry, but the save is still requested.
    if (const auto shown = MarkupRenderer::renderComposite(m_state.workingImage, m_state.annotations,
                                                           m_state.cropRect, true)) {
        QSize size = m_state.pictureSize;
        // The pending size is that of the cropped picture: keeping the left half of 2000 by 1000
        // gives 1000 by 1000. After an applied crop the size is already invalid and stays so, and
        // show then goes by the picture itself.
        if (size.isValid() && m_state.cropRect) {
            const auto cut = MarkupRenderer::cropPixels(*m_state.cropRect, size.width(), size.height());
            size = cut ? cut->size() : size;
        }
        m_pendingSaves.insert(id, {produced, *shown, size});
    }
    m_services.rack.updateImage(
        id, m_revision,
        [applied = m_applied, annotations = m_state.annotations,
         crop = m_state.cropRect](const QImage& picture) {
            const auto whole = withAppliedCrops(picture, applied);
            return whole ? MarkupRenderer::renderComposite(*whole, annotations, crop, true) : std::nullopt;
        },
        [self = QPointer(this), &notifications, id, produced](const QString& failure) {
            // Removes only this save's own entry. If saves producing revisions 4 and 5 are both
            // waiting, the end of the first leaves the entry for 5. The preview may be gone by
            // then, but the user is still told how the save went.
            if (self) {
                if (const auto pending = self->m_pendingSaves.constFind(id);
                    pending != self->m_pendingSaves.cend() && pending->revision == produced)
                    self->m_pendingSaves.erase(pending);
            }
            if (failure.isEmpty())
                notifications.sendNotification(QStringLiteral("Saved Markup ✏️"),
                                               QStringLiteral("Updated screenshot right on its hanger."));
            else
                notifications.sendNotification(QStringLiteral("Markup Not Saved"), failure);
        });
    // Comes last, since hide changes the state the save was copied from.
    hide();
}

// Turns the current marks and crop into the new working image, so that further marks start from
// it. If drawing fails, everything stays as it was.
void ScreenshotPreview::applyCurrentCropToWorkingImage() {
    const auto composite =
        MarkupRenderer::renderComposite(m_state.workingImage, m_state.annotations, m_state.cropRect, true);
    if (!composite)
        return;
    // Recorded before the state is cleared: saving and a late sharper read both repeat these steps
    // on their own picture.
    m_applied.append({m_state.annotations, m_state.cropRect});
    m_state.workingImage = *composite;
    // The old full size no longer describes what is shown, and the sampler's picture no longer
    // matches it. With the sampler emptied, no colour is picked from a place that has moved.
    m_state.pictureSize = QSize();
    m_sampler.rebuild(QImage());
    m_state.annotations.clear();
    m_state.activeAnnotation.reset();
    m_state.cropRect.reset();
    m_state.publish();
}

// The view point is only stored for display; the normalized one selects the pixel. Without a
// sample the former hover values stay.
void ScreenshotPreview::updateHoverSample(QPointF viewPoint, QPointF normalized) {
    // Only the whole picture is sampled: until it has arrived nothing is.
    const auto sample = m_sampler.sample(normalized);
    if (!sample)
        return;
    m_state.hoverPoint = viewPoint;
    m_state.hoverHexColor = sample->hex;
    m_state.hoverColor = sample->color;
    m_state.hoverLoupeImage = sample->patch;
    m_state.publish();
}

// Copies the colour's hex text through the rack, then shows it as picked. A click that yields no
// sample copies nothing and gives no haptic feedback.
void ScreenshotPreview::pickColor(QPointF normalized) {
    const auto sample = m_sampler.sample(normalized);
    if (!sample)
        return;
    m_services.rack.copyPlainText(sample->hex);
    m_state.pickedHexColor = sample->hex;
    m_state.pickedColor = sample->color;
    m_state.publish();
    m_services.haptics.performAlignmentFeedback();
}

// Closes the preview in either case; the clipboard is touched only when the item is a text clip.
void ScreenshotPreview::copyText() {
    if (m_state.copiedText)
        m_services.rack.copyPlainText(*m_state.copiedText);
    hide();
}

} // namespace kelvane
