#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace kelvane::test {

// A private X server (Xvfb) and session bus for running the real program, with a HOME of its own.
class DesktopSession {
public:
    // `kelvaneBinary`: the program that startKelvane() runs.
    explicit DesktopSession(const QString& kelvaneBinary);
    ~DesktopSession();

    bool isRunning() const { return !m_display.isEmpty() && !m_busAddress.isEmpty(); }
    QString home() const { return m_home; }

    // The environment of a program started in this session: no platform override, so the
    // program chooses X11 itself.
    QProcessEnvironment environment() const;

    // Starts a window manager that follows the EWMH (openbox) and waits until it says so; without
    // one, nothing manages the windows.
    bool startWindowManager();

    // Starts the built kelvane binary with the arguments; output is kept for reading.
    std::unique_ptr<QProcess> startKelvane(const QStringList& arguments = {}) const;

    // A mapped top-level window with this title, or nothing.
    std::optional<QRect> findWindow(const QString& title) const;
    bool waitForWindow(const QString& title, int timeoutMs) const;

    QString kelvaneBinary() const { return m_binary; }

    // Runs an X tool (xdotool, import) in this session; its output, empty when it failed.
    QByteArray runTool(const QString& program, const QStringList& arguments) const;

private:
    QString m_binary;
    QString m_home;
    QList<std::pair<QString, QString>> m_homeVariables;
    QString m_display;
    QString m_busAddress;
    QProcess m_xvfb;
    QProcess m_bus;
    QProcess m_windowManager;
};

// Runs xdotool in the session with the arguments; true when it succeeded.
bool xdotool(const DesktopSession& session, const QStringList& arguments);

// Resident memory of a process in kB, or -1.
qint64 residentKilobytes(qint64 pid);

} // namespace kelvane::test
