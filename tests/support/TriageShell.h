/*
 * Connects a shell view model to the engine of a TriageRig, so that filing from the shell moves
 * real files in the rig's home. Both hooks hold the rig by reference, so it must outlive the
 * services. The remaining hooks stay empty.
 */
#pragma once

#include "support/FakeAppPresence.h"
#include "support/TriageRig.h"
#include "ui/shell/AppViewModel.h"

namespace kelvane::test {

// The shell's services over a triage rig: the manual runs file with its real engine.
inline AppViewModel::Services triageShellServices(TriageRig& rig, FakeAppPresence& presence) {
    AppViewModel::Services services{
        rig.history, rig.notifications, rig.settings, rig.folders, presence, {}, {}, {}, {}, {}, {}, {}};
    // The shell learns only whether the engine returned a result, not what it was.
    services.fileItem = [&rig](const QString& path, std::optional<ManualTriageMode> mode) {
        return rig.engine.processFile(path, mode).has_value();
    };
    services.fileItems = [&rig](const QStringList& paths, std::optional<ManualTriageMode> mode,
                                const std::atomic_bool& stop,
                                const std::function<void(int, int)>& committed) {
        return rig.engine.processFiles(paths, mode, stop, committed);
    };
    return services;
}

} // namespace kelvane::test
