// A key held down since before a window had the focus does not act in it; keys pressed there
// still repeat. Key events go the platform's way: shortcut check, then the press to the window.
#include "ui/shell/HeldKeyGuard.h"
#include "ui/shell/MainMenuBuilder.h"

#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kelvane;

namespace {

class KeyCounter : public QWidget {
public:
    // A plain QWidget takes no focus, and without focus the window would have no widget to deliver
    // the keys to.
    KeyCounter() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> pressed;

protected:
    // Repeats arrive here as presses too, so each one that gets through adds an entry.
    void keyPressEvent(QKeyEvent* event) override { pressed.append(event->key()); }
};

// Press and Release are sent without the repeat flag. MarkedRepeat stands for a release and a
// press that both carry it.
enum class Step { Press, Release, MarkedRepeat, Refocus };
struct Key {
    Step step;
    Qt::Key key = Qt::Key_W;
    // Tells a repeat from a new press: a release and a press with equal times are one repeat of a
    // held key.
    ulong timestamp = 0;
};

struct Case {
    const char* name;
    QList<Key> keys;
    const char* commands; // the shortcuts run, in order
    QList<int> reachesWidget;
};

} // namespace

TEST(HeldKeyGuard, AKeyHeldFromBeforeTheFocusDoesNotActButOnePressedHereRepeats) {
    // The times decide the cases. Down released at 60 and pressed at 60 is a repeat, and with no
    // earlier press here it is dropped. Released at 60 and pressed at 90 it is a new press and
    // reaches the widget. After a refocus the press at 20 no longer counts, so the pair at 60 adds
    // nothing and one Down remains. Ctrl+Z gives three undos: the press at 20, the pair at 60 and
    // the marked repeat at 90.
    const QList<Case> cases = {
        {"Ctrl+W pressed in the window", {{Step::Press, Qt::Key_W, 20}}, "close", {}},
        {"Ctrl+W held from before: the server's repeat pair",
         {{Step::Release, Qt::Key_W, 100},
          {Step::Press, Qt::Key_W, 100},
          {Step::Release, Qt::Key_W, 133},
          {Step::Press, Qt::Key_W, 133}},
         "",
         {}},
        {"Ctrl+W held from before: a repeat Qt marks", {{Step::MarkedRepeat, Qt::Key_W, 100}}, "", {}},
        {"Ctrl+W pressed here and held closes once",
         {{Step::Press, Qt::Key_W, 20}, {Step::MarkedRepeat, Qt::Key_W, 60}},
         "close",
         {}},
        {"Ctrl+Z pressed here and held repeats",
         {{Step::Press, Qt::Key_Z, 20},
          {Step::Release, Qt::Key_Z, 60},
          {Step::Press, Qt::Key_Z, 60},
          {Step::MarkedRepeat, Qt::Key_Z, 90}},
         "undo undo undo",
         {}},
        {"Down pressed here repeats",
         {{Step::Press, Qt::Key_Down, 20},
          {Step::Release, Qt::Key_Down, 60},
          {Step::Press, Qt::Key_Down, 60},
          {Step::MarkedRepeat, Qt::Key_Down, 90}},
         "",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}},
        {"Down held from before",
         {{Step::Release, Qt::Key_Down, 60}, {Step::Press, Qt::Key_Down, 60}},
         "",
         {}},
        {"Down held while the focus went away and came back",
         {{Step::Press, Qt::Key_Down, 20},
          {Step::Refocus},
          {Step::Release, Qt::Key_Down, 60},
          {Step::Press, Qt::Key_Down, 60}},
         "",
         {Qt::Key_Down}},
        {"Down pressed again after its release",
         {{Step::Release, Qt::Key_Down, 60}, {Step::Press, Qt::Key_Down, 90}},
         "",
         {Qt::Key_Down}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a key noted in one case cannot count as pressed in the next.
        HeldKeyGuard guard;
        QWidget window;
        auto* counter = new KeyCounter;
        (new QVBoxLayout(&window))->addWidget(counter);
        QStringList commands;
        MainMenuBuilder::build(
            {{QStringLiteral("File"), QStringLiteral("Close Window"), QKeySequence(QStringLiteral("Ctrl+W")),
              [&commands] { commands.append(QStringLiteral("close")); }},
             {QStringLiteral("Edit"), QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")),
              [&commands] { commands.append(QStringLiteral("undo")); }}},
            &window);
        // Takes the activation away in the Refocus step.
        QWidget other;
        const auto focus = [](QWidget& w) {
            w.show();
            w.activateWindow();
            return QTest::qWaitForWindowActive(&w);
        };
        // The native window handle used below exists once the window has been shown.
        ASSERT_TRUE(focus(window));
        counter->setFocus();

        const auto send = [&window](QEvent::Type type, Qt::Key key, ulong timestamp, bool repeat) {
            const Qt::KeyboardModifiers modifiers =
                key == Qt::Key_Down ? Qt::NoModifier : Qt::ControlModifier;
            QWindow* handle = window.windowHandle();
            // A press that a shortcut takes ends here and does not reach the widget. Releases skip
            // this check.
            if (type == QEvent::KeyPress &&
                qt_sendShortcutOverrideEvent(handle, timestamp, key, modifiers, {}, repeat))
                return;
            QKeyEvent event(type, key, modifiers, QString(), repeat);
            event.setTimestamp(timestamp);
            // Marks the event as coming from the window system and not from the program.
            QSpontaneKeyEvent::setSpontaneous(&event);
            // Sent to the native window and not to the widget, so the event passes the
            // application's filters and Qt finds the focus widget itself.
            qApp->notify(handle, &event);
        };
        for (const Key& k : c.keys) {
            switch (k.step) {
            case Step::Press:
                send(QEvent::KeyPress, k.key, k.timestamp, false);
                break;
            case Step::Release:
                send(QEvent::KeyRelease, k.key, k.timestamp, false);
                break;
            case Step::MarkedRepeat:
                // The release goes first, as in the unmarked pairs of the table.
                send(QEvent::KeyRelease, k.key, k.timestamp, true);
                send(QEvent::KeyPress, k.key, k.timestamp, true);
                break;
            case Step::Refocus:
                ASSERT_TRUE(focus(other));
                ASSERT_TRUE(focus(window));
                break;
            }
        }
        // An empty string means that no shortcut ran.
        EXPECT_EQ(commands.join(QLatin1Char(' ')).toStdString(), c.commands);
        EXPECT_EQ(counter->pressed, c.reachesWidget);
    }
}
