#pragma once

#include "platform/LaunchAtLogin.h"

namespace kelvane {

// The entry "kelvane.desktop" in `autostartFolder` ($XDG_CONFIG_HOME/autostart), whose Exec is
// `program`: the `current` link of a per-user install, so it survives updates, else the
// running binary.
class XdgLaunchAtLogin final : public LaunchAtLogin {
public:
    XdgLaunchAtLogin(const QString& autostartFolder, const QString& program);

    bool isEnabled() const override;
    bool setEnabled(bool enabled) override;

    QString entryPath() const;
    // The program a launcher should start for the running binary `executable`.
    static QString launcherProgram(const QString& executable);
    // A desktop entry Exec value for one program path, quoted where the path needs it.
    static QString execValue(const QString& program);

private:
    QString m_folder;
    QString m_program;
};

} // namespace kelvane
