#include "core/settings/AppSettings.h"
#include "core/triage/TriageEngine.h"
#include "ui/shell/BurstAlertPrompter.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(
            stderr,
            "Kelvane needs a graphical desktop session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    kelvane::AppSettings::shared();
    static kelvane::BurstAlertPrompter burstPrompter;
    kelvane::TriageEngine::shared().setBurstPrompter(&burstPrompter);
    return QApplication::exec();
}
