/*
 * Sends synthetic key presses to a shown window and records which of them reach the explorer's key
 * handler, which the open preview uses up, and which stay with a focused text field. The window
 * must be active before keys are sent, and the recorded list is cleared between the stages so that
 * each is judged alone.
 */
#include "ui/shell/ShellWindows.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kelvane;

TEST(KelvaneWindow, NavigationKeysGoToTheExplorerUnlessTextIsEdited) {
    KelvaneWindow window;
    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(field);
    window.setContent(content);
    QList<int> routed;
    window.setExplorerKeyHandler([&routed](QKeyEvent* event) { routed.append(event->key()); });
    bool previewOpen = false;
    // Answers whether a preview was open and closes it in the same call, so the first Escape is
    // used up here and the second goes on to the explorer.
    window.setPreviewEscape([&previewOpen] {
        const bool was = previewOpen;
        previewOpen = false;
        return was;
    });
    window.show();
    window.activateWindow();
    window.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const QList<Qt::Key> keys = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Left,
                                 Qt::Key_Right,  Qt::Key_Down,  Qt::Key_Up};
    for (Qt::Key key : keys)
        QTest::keyClick(&window, key, Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_EQ(routed.size(), keys.size()); // any modifier, and "A" stays with the window

    routed.clear();
    previewOpen = true;
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(routed.isEmpty()); // the open preview took it
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(routed, QList<int>{Qt::Key_Escape});

    routed.clear();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Up);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(routed.isEmpty());
}
