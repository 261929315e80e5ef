#pragma once

#include "core/preview/PixelSampler.h"
#include "core/preview/ScreenshotPreviewState.h"
#include "core/rack/RackPhotoItem.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>

class QPropertyAnimation;
class QWidget;

namespace kelvane {

class Haptics;
class NotificationHelper;
class PhotoRackManager;
class ScreenshotMarkupView;

// The one preview and markup window for rack items: shows an item large, lets it be marked up and
// cropped, samples pixel colours and saves the result back onto the rack.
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

    ScreenshotPreviewState& state() { return m_state; }
    QWidget* window() const;
    bool isVisible() const;

    void show(const RackPhotoItem& item, bool startInMarkupMode);
    void hide();
    void enterMarkupMode();
    void undoAnnotation();
    // Writes the marked-up image into the rack item; false (marks kept, user told) when nothing
    // could be written.
    bool saveMarkup();
    void applyCurrentCropToWorkingImage();
    void updateHoverSample(QPointF viewPoint, QPointF normalized);
    void pickColor(QPointF normalized);
    // Puts a text item's text on the pasteboard and closes.
    void copyText();

private:
    void rebuildSampler();

    Services m_services;
    ScreenshotPreviewState m_state;
    PixelSampler m_sampler;
    QPointer<ScreenshotMarkupView> m_window;
    QPointer<QPropertyAnimation> m_fade;
};

} // namespace kelvane
