#pragma once

#include <QObject>
#include <QString>

namespace kelvane {

// The one desktop-wide hot key, Alt+Space. Registering twice holds it once. When the desktop
// refuses the key (another program holds it, or the session allows no grabs) `problem` says why
// in one sentence; it is empty while the key is held or not wanted. Main thread only.
class GlobalHotKey : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool isRegistered READ isRegistered NOTIFY registeredChanged)
public:
    using QObject::QObject;

    // Takes the key; false (with `problem` set) when the desktop refuses it.
    virtual bool registerHotKey() = 0;
    // Lets the key go; clears `problem`.
    virtual void unregisterHotKey() = 0;
    virtual bool isRegistered() const = 0;

    QString problem() const { return m_problem; }

    static GlobalHotKey& system();

signals:
    // The key was pressed, in whichever program had the keyboard.
    void activated();
    void problemChanged();
    void registeredChanged();

protected:
    void setProblem(const QString& problem) {
        if (problem == m_problem)
            return;
        m_problem = problem;
        emit problemChanged();
    }

private:
    QString m_problem;
};

} // namespace kelvane
