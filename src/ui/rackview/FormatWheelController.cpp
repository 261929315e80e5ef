/*
 * Shows a round format wheel at a point and remembers the slice under the pointer. show,
 * updateCursor and hide form one cycle, and a choice lasts only until hide, so it must be read
 * before. A rack drag calls them directly; for dragged files, beginFileDragTracking starts a timer
 * whose ticks feed button, X key and pointer to a WheelDragTracking that works the same wheel.
 */
#include "ui/rackview/FormatWheelController.h"

#include "core/rack/wheel/FormatWheelGeometry.h"
#include "platform/Compositor.h"
#include "platform/Haptics.h"
#include "platform/PointerState.h"
#include "platform/WindowStates.h"
#include "ui/rackview/FormatWheelPanel.h"

#include <QPropertyAnimation>
#include <QRegion>

namespace kelvane {

FormatWheelController::FormatWheelController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    m_fileDragTimer.setInterval(1000 / 60);
    m_fileDragTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_fileDragTimer, &QTimer::timeout, this, &FormatWheelController::tickFileDrag);
}

FormatWheelController::~FormatWheelController() {
    delete m_panel;
}

FormatWheelController& FormatWheelController::shared() {
    // Both file callbacks start out empty; without optionsForFiles, beginFileDragTracking does
    // nothing.
    static FormatWheelController* controller =
        new FormatWheelController({PointerState::system(), Haptics::system(), {}, {}});
    return *controller;
}

void FormatWheelController::show(QPoint at, const WheelSlices& options) {
    m_centre = at;
    m_options = options;
    m_selected.reset();
    m_isShown = true;
    if (!m_panel)
        m_panel = new FormatWheelPanel;
    m_panel->setSlices(options);
    m_panel->setSelected(std::nullopt);
    m_panel->move(at - QPoint(int(wheel::kSize / 2), int(wheel::kSize / 2)));
    // Without a compositor the corners around the disc would show black.
    if (Compositor::system().isActive())
        m_panel->clearMask();
    else
        m_panel->setMask(QRegion(m_panel->rect(), QRegion::Ellipse));
    m_panel->setWindowOpacity(0);
    m_panel->show();
    showOnAllWorkspaces(m_panel->windowHandle());
    // No start value is given, so the fade begins at the opacity of 0 set above.
    auto* fade = new QPropertyAnimation(m_panel, "windowOpacity", m_panel);
    fade->setDuration(140);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FormatWheelController::updateCursor(QPoint pointer) {
    // Slices are found by the offset from the wheel's centre; where there is none, an earlier
    // choice is dropped.
    const std::optional<int> slice = wheelSliceAt(pointer - m_centre, int(m_options.size()));
    if (!slice) {
        if (m_selected) {
            m_selected.reset();
            if (m_panel)
                m_panel->setSelected(std::nullopt);
        }
        return;
    }
    const QString ext = m_options[*slice].ext;
    // Moving within one slice ends here, so the haptic tick comes only on entering another.
    if (m_selected == ext)
        return;
    m_selected = ext;
    if (m_panel)
        m_panel->setSelected(ext);
    m_services.haptics.performAlignmentFeedback();
}

void FormatWheelController::hide() {
    m_isShown = false;
    m_selected.reset();
    if (m_panel) {
        m_panel->setSelected(std::nullopt);
        m_panel->hide();
    }
}

void FormatWheelController::beginFileDragTracking(const QStringList& files) {
    if (files.isEmpty() || !m_services.optionsForFiles || !m_services.pointer.isAvailable())
        return;
    const std::optional<WheelSlices> options = m_services.optionsForFiles(files);
    if (!options)
        return;
    // A tracking still running is replaced, its pending choice lost.
    m_trackedFiles = files;
    m_trackedOptions = *options;
    // The callbacks capture this object, which owns the tracking, and show reads m_trackedOptions,
    // so those are stored first.
    m_tracking = std::make_unique<WheelDragTracking>(WheelControls{
        [this] { return m_isShown; }, [this](QPoint p) { show(p, m_trackedOptions); },
        [this](QPoint p) { updateCursor(p); }, [this] { return m_selected; }, [this] { hide(); }});
    m_fileDragTimer.start();
}

void FormatWheelController::tickFileDrag() {
    if (!m_tracking) {
        m_fileDragTimer.stop();
        return;
    }
    PointerState& pointer = m_services.pointer;
    const bool left = pointer.isLeftButtonDown();
    const bool x = pointer.isKeyDown(PointerState::Key::X);
    const WheelDragTracking::Tick tick = m_tracking->tick(left, x, pointer.position());
    if (!tick.finished)
        return;
    m_fileDragTimer.stop();
    // Tracking is cleared before applyToFiles runs, so a new one started from that callback is not
    // wiped out afterwards.
    m_tracking.reset();
    const QStringList files = std::exchange(m_trackedFiles, {});
    if (tick.choice && m_services.applyToFiles)
        m_services.applyToFiles(files, *tick.choice);
}

} // namespace kelvane
