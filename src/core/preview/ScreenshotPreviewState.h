#pragma once

#include "core/preview/RackMarkup.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QUuid>

#include <optional>

namespace kelvane {

// Everything the rack preview shows and edits. One instance lives with the preview controller;
// tool and colour survive from one item to the next, marks and crop do not.
class ScreenshotPreviewState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMarkupMode READ isMarkupMode NOTIFY changed)
public:
    explicit ScreenshotPreviewState(QObject* parent = nullptr) : QObject(parent) {}

    std::optional<QUuid> itemID;
    // What is shown: the item's display image at first, then its picture at the preview's size.
    QImage workingImage;
    // The shown picture's size in its own pixels, which the view lays out by; invalid once a crop
    // was applied (the working image's own size then).
    QSize pictureSize;
    std::optional<QString> copiedText;
    RackMarkupTool selectedTool = RackMarkupTool::arrow;
    int selectedColorIndex = 0;
    QList<RackAnnotation> annotations;
    std::optional<RackAnnotation> activeAnnotation;
    std::optional<QRectF> cropRect;
    bool isEyedropperActive = false;
    std::optional<QString> pickedHexColor;
    std::optional<QColor> pickedColor;
    std::optional<QPointF> hoverPoint;
    std::optional<QString> hoverHexColor;
    std::optional<QColor> hoverColor;
    QImage hoverLoupeImage;

    bool isMarkupMode() const { return m_isMarkupMode; }
    void setMarkupMode(bool on);

    void clearHover();
    // Removes the newest mark, else the pending crop; a mark being drawn stays.
    void undoAnnotation();
    bool canUndo() const { return !annotations.isEmpty() || cropRect.has_value(); }

    // Tells the views that fields were changed directly.
    void publish() { emit changed(); }

signals:
    void changed();

private:
    bool m_isMarkupMode = false;
};

} // namespace kelvane
