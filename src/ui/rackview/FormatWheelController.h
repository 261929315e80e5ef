#pragma once

#include "core/rack/wheel/WheelDragTracking.h"
#include "core/rack/wheel/WheelSlice.h"
#include "ui/rackview/FormatWheelPanel.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace kelvane {


class Haptics;
class PointerState;

// The format wheel shared by drags of rack items and drags of files: shown centred on the pointer
// while X is held, highlighting the slice under the pointer. For file drags it watches the drag
// itself, polling the mouse button and the X key 60 times a second while the drag lasts.
class FormatWheelController : public QObject {
    Q_OBJECT
public:
    struct Services {
        PointerState& pointer;
        Haptics& haptics;
        // The targets for dragged files; nothing when the wheel has none for them.
        std::function<std::optional<WheelSlices>(const QStringList& files)> optionsForFiles;
        // Applies a target ("copy" or an extension) to dragged files.
        std::function<void(const QStringList& files, const QString& choice)> applyToFiles;
    };

    explicit FormatWheelController(Services services, QObject* parent = nullptr);
    ~FormatWheelController() override;

    static FormatWheelController& shared();

    void show(QPoint at, const WheelSlices& options);
    void updateCursor(QPoint pointer);
    // Hides the wheel and clears its highlight.
    void hide();

    bool isShown() const { return m_isShown; }
    std::optional<QString> selectedFormat() const { return m_selected; }
    QPoint centre() const { return m_centre; }
    FormatWheelPanel* panel() const { return m_panel; }

    void beginFileDragTracking(const QStringList& files);
    bool isFileTracking() const { return m_fileDragTimer.isActive(); }

    Services& services() { return m_services; }

private:
    void tickFileDrag();

    Services m_services;
    QPointer<FormatWheelPanel> m_panel;
    QPoint m_centre;
    WheelSlices m_options;
    std::optional<QString> m_selected;
    bool m_isShown = false;
    QTimer m_fileDragTimer;
    QStringList m_trackedFiles;
    WheelSlices m_trackedOptions;
    std::unique_ptr<WheelDragTracking> m_tracking;
};

} // namespace kelvane
