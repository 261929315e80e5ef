#pragma once

// The pointer, buttons and keys of an end-to-end session, driven by xdotool, and the other
// program of the drags (tests/e2e/helper).
#include "support/DesktopSession.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <memory>

namespace kelvane::test {

inline bool moveTo(const DesktopSession& session, QPoint at) {
    return xdotool(session, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// Moves in small steps, as a hand does, so that every program on the way sees the motion.
inline bool glide(const DesktopSession& session, QPoint from, QPoint to, int steps = 12) {
    for (int i = 1; i <= steps; ++i) {
        if (!moveTo(session, from + (to - from) * i / steps))
            return false;
        QTest::qWait(30);
    }
    return true;
}

inline bool button(const DesktopSession& session, const char* upOrDown) {
    return xdotool(session, {QString::fromLatin1(upOrDown), QStringLiteral("1")});
}

inline bool key(const DesktopSession& session, const char* upOrDown, const char* name) {
    return xdotool(session, {QString::fromLatin1(upOrDown), QString::fromLatin1(name)});
}

// The other program: a drag source, a drop target or a clipboard reader.
inline std::unique_ptr<QProcess> startHelper(const DesktopSession& session, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(session.environment());
    process->start(QStringLiteral(KELVANE_DRAG_HELPER), arguments);
    process->waitForStarted(5000);
    return process;
}

// A picture of the screen's area `frame`.
inline QImage grabWindow(const DesktopSession& session, const QRect& frame) {
    const QByteArray png = session.runTool(
        QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                   QStringLiteral("%1x%2+%3+%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y()),
                                   QStringLiteral("png:-")});
    return QImage::fromData(png, "PNG");
}

} // namespace kelvane::test
