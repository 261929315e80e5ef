#include "ui/batchtools/PowerRenameDialog.h"

#include "core/batchtools/PowerRenameService.h"
#include "core/batchtools/PowerRenameState.h"
#include "core/explorer/ExplorerFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace kelvane {
namespace {

class PowerRenameDialogTest : public test::ExplorerFixture {
protected:
    PowerRenameDialogTest() {
        for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"})
            file(QString::fromLatin1(name));
        model = modelAt(root);
        service = std::make_unique<PowerRenameService>(*model, state);
        model->setPowerRenameTargetURLs({root + "/alpha.txt", root + "/beta.txt", root + "/gamma.txt"});
        model->setShowPowerRenameModal(true);
        auto* layout = new QVBoxLayout(&window);
        dialog = new PowerRenameDialog(*model, state, *service, &window);
        layout->addWidget(dialog);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QString changeCount() const {
        return dialog->findChild<QLabel*>(QStringLiteral("powerRenameChangeCount"))->text();
    }
    QStringList listing() const { return QDir(root).entryList(QDir::Files, QDir::Name); }

    test::FakeUserDefaults prDefaults;
    PowerRenameState state{prDefaults};
    std::unique_ptr<FinderExplorerViewModel> model;
    std::unique_ptr<PowerRenameService> service;
    QWidget window;
    PowerRenameDialog* dialog = nullptr;
};

TEST_F(PowerRenameDialogTest, TypingUpdatesThePreviewAndReturnRenames) {
    EXPECT_EQ(changeCount(), QStringLiteral("0 of 3 will change"));
    auto* find = dialog->findChild<QLineEdit*>(QStringLiteral("powerRenameFind"));
    ASSERT_TRUE(find && find->isVisible());
    find->setFocus();
    QTest::keyClicks(find, QStringLiteral("a"));
    EXPECT_EQ(state.options().findText, QStringLiteral("a"));
    EXPECT_EQ(changeCount(), QStringLiteral("3 of 3 will change"));
    QTest::keyClicks(find, QStringLiteral("lp"));
    EXPECT_EQ(changeCount(), QStringLiteral("1 of 3 will change"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("powerRenameReplace")),
                     QStringLiteral("ALP"));
    EXPECT_EQ(dialog->findChild<QListView*>(QStringLiteral("powerRenamePreview"))->model()->rowCount(), 3);

    find->setFocus();
    QSignalSpy returned(find, &QLineEdit::returnPressed);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(returned.count(), 0);
    EXPECT_EQ(listing(), (QStringList{"ALPha.txt", "beta.txt", "gamma.txt"}));
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Renamed 1 items successfully"));
    EXPECT_TRUE(model->showPowerRenameModal());

    // Escape closes; the options stay.
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(model->showPowerRenameModal());
    EXPECT_EQ(state.options().findText, QStringLiteral("alp"));
}

TEST_F(PowerRenameDialogTest, ReturnInAnotherWindowOrAPopupDoesNothing) {
    state.setFindText(QStringLiteral("a"));
    state.setReplaceText(QStringLiteral("o"));
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(listing(), (QStringList{"alpha.txt", "beta.txt", "gamma.txt"}));
    EXPECT_TRUE(model->showPowerRenameModal());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* caseMode = dialog->findChild<QComboBox*>(QStringLiteral("powerRenameCase"));
    caseMode->setFocus();
    caseMode->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    // Keys go to the open popup.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Down);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    EXPECT_EQ(state.options().caseMode, QStringLiteral("lower"));
    EXPECT_EQ(listing(), (QStringList{"alpha.txt", "beta.txt", "gamma.txt"}));
}

TEST_F(PowerRenameDialogTest, ModesAndPalette) {
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("powerRenameFormatMode")), Qt::LeftButton);
    EXPECT_EQ(state.options().mode, QStringLiteral("Format"));
    EXPECT_FALSE(dialog->findChild<QLineEdit*>(QStringLiteral("powerRenameFind"))->isVisible());
    // With no text slot focused, a palette token goes to the end.
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("powerRenamePalettecounter")),
                      Qt::LeftButton);
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("{date}_{name}{counter}"));
    EXPECT_EQ(changeCount(), QStringLiteral("3 of 3 will change"));
}

} // namespace
} // namespace kelvane
