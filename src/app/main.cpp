#include "app/AppDelegate.h"
#include "core/app/LaunchArguments.h"
#include "core/common/JobRunner.h"
#include "core/explorer/metadata/MetadataModifier.h"
#include "core/triage/TriageEngine.h"
#include "core/update/UpdateReceiverService.h"
#include "platform/ImageFiles.h"
#include "platform/ProcessRunner.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/shell/BurstAlertPrompter.h"
#include "ui/shell/HeldKeyGuard.h"

#include <QApplication>
#include <QPixmapCache>
#include <QSessionManager>

#include <cstdio>

namespace {

constexpr int kReplacedExitWaitMs = 15000;
constexpr int kHealthyStartMs = 30000;
constexpr int kPixmapCacheKb = 1024;

QStringList argumentList(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Clipboard watching and window placement need X11: under a Wayland session the program runs
// through XWayland unless the user chose a platform.
void preferX11() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Only an explicit Quit, the end of the session or a termination signal ends the program; any
// other request to quit hides its windows instead.
class QuitGate : public QObject {
public:
    explicit QuitGate(kelvane::AppDelegate& delegate) : m_delegate(delegate) {}

    bool sessionEnding = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != qApp || event->type() != QEvent::Quit)
            return false;
        if (sessionEnding || m_delegate.applicationShouldTerminate())
            QCoreApplication::exit(0); // skips closing windows one by one, which they refuse
        return true;
    }

private:
    kelvane::AppDelegate& m_delegate;
};

} // namespace

int main(int argc, char* argv[]) {
    // Before any picture is read: every picture the program takes in can also be read whole.
    kelvane::installImageAllocationLimit();
    const QStringList arguments = argumentList(argc, argv);
    if (const auto target = kelvane::syncDateTarget(arguments)) {
        // Needs no display: sets the date and ends before any window exists.
        // The result is not reported: a name without a date ends the run all the same.
        QCoreApplication app(argc, argv);
        kelvane::MetadataModifier::shared().updateFileCreationDateFromFilename(*target);
        return 0;
    }

    preferX11();
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "Kelvane needs a graphical desktop session: neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set.\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    // First to hear that the program quits: the jobs are cancelled before anything else ends.
    kelvane::JobRunner::shared();
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt also keeps every picture file it loads for an icon in this cache, at the file's size: a
    // theme that has a file type's icon only at 512 pixels would hold a megabyte for each type the
    // explorer has shown. Style pieces and symbols stay well under the limit.
    QPixmapCache::setCacheLimit(kPixmapCacheKb);

    // Started by the updater: the old version holds the instance until it has ended.
    const std::optional<qint64> replacedPid = kelvane::afterUpdatePid(arguments);
    if (replacedPid)
        kelvane::waitForProcessExit(*replacedPid, kReplacedExitWaitMs);

    // One instance per session, so nothing is ever filed twice. One that is ending is waited for.
    kelvane::SingleInstance instance;
    if (!instance.claim()) {
        switch (instance.reopenRunningOrFollow()) {
        case kelvane::SingleInstance::Handover::Reopened:
            return 0;
        case kelvane::SingleInstance::Handover::Claimed:
            break;
        case kelvane::SingleInstance::Handover::NoAnswer:
            std::fprintf(stderr, "Kelvane is already running but did not answer.\n");
            return 1;
        case kelvane::SingleInstance::Handover::StillEnding:
            std::fprintf(stderr, "Kelvane is still finishing the work of its last run; start it again later.\n");
            return 1;
        }
    }

    // The question about a burst of images is asked in a window.
    static kelvane::BurstAlertPrompter burstPrompter;
    kelvane::TriageEngine::shared().setBurstPrompter(&burstPrompter);
    // The explorer's preview window, created when first shown.
    kelvane::PreviewWindow::installAsSharedPanel();

    kelvane::AppDelegate delegate(kelvane::AppDelegate::systemServices());
    QObject::connect(&instance, &kelvane::SingleInstance::reopenRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(); });

    // A key still held from another window or program does not act in the window that comes up.
    kelvane::HeldKeyGuard heldKeys;
    QuitGate gate(delegate);
    app.installEventFilter(&gate);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&gate](QSessionManager&) { gate.sessionEnding = true; });
    kelvane::onTerminationSignals([] { QCoreApplication::exit(0); });

    delegate.applicationDidFinishLaunching();
    // A new version that came this far keeps the one before it as the rollback and drops older ones.
    if (replacedPid)
        kelvane::UpdateReceiverService::shared().pruneVersionsAfter(kHealthyStartMs);
    const int status = QApplication::exec();
    // A launch from now on waits for this process to end rather than for an answer.
    instance.stopListening();
    // Quitting cancelled the jobs, and the external programs they started ended with it; the
    // running ones finish or drop the file they are on, so nothing is left half-written. Every wait
    // from here on keeps to the quit's time limit: past it the program ends at once.
    kelvane::JobRunner::shared().shutdown();
    // What they handed on meanwhile is applied and saved before the next launch may start.
    delegate.applicationJobsEnded();
    return status;
}
