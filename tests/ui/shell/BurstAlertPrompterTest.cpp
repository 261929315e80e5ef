/*
 * Answers the real modal message box once per button and checks its text, its button order and the
 * result that each button gives.
 */
#include "ui/shell/BurstAlertPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kelvane;

namespace {

TEST(BurstAlertPrompter, AsksWithTheTwoButtonsInOrder) {
    for (const auto& [button, moveAll] : {std::pair{0, false}, std::pair{1, true}}) {
        SCOPED_TRACE(button);
        QStringList titles;
        QString text;
        // Queued before the question because that call blocks. The box's own event loop runs the
        // lambda, while the captured locals are still alive.
        QTimer::singleShot(0, [&, button = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            for (QAbstractButton* b : box->buttons())
                titles << b->text();
            box->buttons().at(button)->click();
        });
        BurstAlertPrompter prompter;
        EXPECT_EQ(prompter.askMoveAndRenameAll(), moveAll);
        EXPECT_EQ(text, "Multiple Images Detected (>3 in 30s)");
        EXPECT_EQ(titles, (QStringList{"Leave Untouched", "Move & Rename All"}));
    }
}

} // namespace
