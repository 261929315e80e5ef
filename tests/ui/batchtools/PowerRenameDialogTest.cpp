/*
 * Drives the batch rename dialog through keys, clicks and accessibility calls, and checks the
 * outcome in the shared options state, in the preview the dialog shows and in the files on disk.
 * The fixture makes three files, opens an explorer model on their folder, sets them as rename
 * targets and shows the dialog in an active window. Input travels from the widgets into the state,
 * the preview and change count follow the state, and Return or the apply button renames the
 * targets. Escape clears the model's modal flag, while the state keeps its options.
 */
#include "ui/batchtools/PowerRenameDialog.h"
#include "ui/batchtools/PowerRenamePreviewModel.h"

#include "core/batchtools/PowerRenameService.h"
#include "core/batchtools/PowerRenameState.h"
#include "core/explorer/ExplorerFixture.h"
#include "support/Accessibility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace kelvane {
namespace {

class PowerRenameDialogTest : public test::ExplorerFixture {
protected:
    PowerRenameDialogTest() {
        // All three names contain "a" but only alpha.txt contains "alp", so lengthening the search
        // text narrows the change count from 3 to 1.
        for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"})
            file(QString::fromLatin1(name));
        model = modelAt(root);
        service = std::make_unique<PowerRenameService>(*model, state);
        model->setPowerRenameTargetURLs({root + "/alpha.txt", root + "/beta.txt", root + "/gamma.txt"});
        // Setting the flag by hand stands for the user opening the dialog; the tests later read
        // the same flag to see whether it was closed.
        model->setShowPowerRenameModal(true);
        auto* layout = new QVBoxLayout(&window);
        dialog = new PowerRenameDialog(*model, state, *service, &window);
        layout->addWidget(dialog);
        window.show();
        window.activateWindow();
        // Key and focus checks need an active window. This is EXPECT because a fatal ASSERT
        // returns from its function, which gtest does not support in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QString changeCount() const {
        return dialog->findChild<QLabel*>(QStringLiteral("powerRenameChangeCount"))->text();
    }
    // Reads the folder afresh and sorted by name, so a comparison shows what is really on disk and
    // not what the model believes.
    QStringList listing() const { return QDir(root).entryList(QDir::Files, QDir::Name); }

    // Declaration order matters here: state is built from prDefaults and service from the model
    // and state. Destruction runs backwards, so window, and the dialog it parents, goes while the
    // objects the dialog was given still exist.
    test::FakeUserDefaults prDefaults;
    PowerRenameState state{prDefaults};
    std::unique_ptr<FinderExplorerViewModel> model;
    std::unique_ptr<PowerRenameService> service;
    QWidget window;
    // Owned by window through Qt parenting, so it must not be deleted here.
    PowerRenameDialog* dialog = nullptr;
};

TEST_F(PowerRenameDialogTest, TypingUpdatesThePreviewAndReturnRenames) {
    EXPECT_EQ(changeCount(), QStringLiteral("0 of 3 will change"));
    auto* find = dialog->findChild<QLineEdit*>(QStringLiteral("powerRenameFind"));
    ASSERT_TRUE(find && find->isVisible());
    find->setFocus();
    QTest::keyClicks(find, QStringLiteral("a"));
    EXPECT_EQ(state.options().findText, QStringLiteral("a"));
    // The replacement is still empty, yet a match already counts as a change, because removing the
    // "a" alters each of the three names.
    EXPECT_EQ(changeCount(), QStringLiteral("3 of 3 will change"));
    QTest::keyClicks(find, QStringLiteral("lp"));
    EXPECT_EQ(changeCount(), QStringLiteral("1 of 3 will change"));
    // Replacing "alp" with "ALP" turns alpha.txt into ALPha.txt and leaves the other two names
    // without a match.
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("powerRenameReplace")),
                     QStringLiteral("ALP"));
    // The preview keeps a row for every target, including the two that will not change.
    EXPECT_EQ(dialog->findChild<QListView*>(QStringLiteral("powerRenamePreview"))->model()->rowCount(), 3);

    find->setFocus();
    QSignalSpy returned(find, &QLineEdit::returnPressed);
    QTest::keyClick(find, Qt::Key_Return);
    // The field never reports Return, so the key is taken before the line edit handles it. The
    // rename below therefore comes from the dialog's own key handling and happens once.
    EXPECT_EQ(returned.count(), 0);
    EXPECT_EQ(listing(), (QStringList{"ALPha.txt", "beta.txt", "gamma.txt"}));
    EXPECT_EQ(model->statusMessage(), QStringLiteral("Renamed 1 items successfully"));
    // A successful rename leaves the dialog open; closing takes a separate step.
    EXPECT_TRUE(model->showPowerRenameModal());

    // Escape closes; the options stay.
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(model->showPowerRenameModal());
    EXPECT_EQ(state.options().findText, QStringLiteral("alp"));
}

TEST_F(PowerRenameDialogTest, ReturnInAnotherWindowOrAPopupDoesNothing) {
    // With "a" to "o" pending, a stray Return would be visible on disk: alpha.txt would become
    // olpho.txt.
    state.setFindText(QStringLiteral("a"));
    state.setReplaceText(QStringLiteral("o"));
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The keys go to a field in a different top-level window, where neither Return may rename nor
    // Escape may close the dialog.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(listing(), (QStringList{"alpha.txt", "beta.txt", "gamma.txt"}));
    EXPECT_TRUE(model->showPowerRenameModal());

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* caseMode = dialog->findChild<QComboBox*>(QStringLiteral("powerRenameCase"));
    caseMode->setFocus();
    caseMode->showPopup();
    // The popup has to be the active one before any key is sent, or the keys would land on the
    // combo box or the dialog instead.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    // Keys go to the open popup.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Down);
    // A null widget makes QTest pick the receiver itself, and it prefers an active popup. The cast
    // is needed because a bare nullptr fits both the QWidget and the QWindow overload.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    // Down moved to the next entry and Return chose it, so the popup did get both keys; the
    // unchanged listing shows that the same Return did not also rename.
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
    // The pattern was {date}_{name} before the click, and {counter} is added at its end with no
    // separator.
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("{date}_{name}{counter}"));
    EXPECT_EQ(changeCount(), QStringLiteral("3 of 3 will change"));
}

// An assistive tool's text and actions drive the dialog as typing and clicks do.
TEST_F(PowerRenameDialogTest, AssistiveTextsAndActionsDriveThePreviewAndTheRename) {
    auto* find = dialog->findChild<QLineEdit*>(QStringLiteral("powerRenameFind"));
    auto* replace = dialog->findChild<QLineEdit*>(QStringLiteral("powerRenameReplace"));
    // Setting a QLineEdit's text through its accessible object emits textChanged but not
    // textEdited, so the dialog has to pick up changes that were not typed.
    test::accessible(find)->setText(QAccessible::Value, QStringLiteral("a"));
    EXPECT_EQ(state.options().findText, QStringLiteral("a"));
    EXPECT_EQ(changeCount(), QStringLiteral("3 of 3 will change"));
    // Screen readers edit through the editable-text interface.
    QAccessibleEditableTextInterface* replaceText = test::accessible(replace)->editableTextInterface();
    ASSERT_NE(replaceText, nullptr);
    replaceText->insertText(0, QStringLiteral("A"));
    EXPECT_EQ(state.options().replaceText, QStringLiteral("A"));
    EXPECT_EQ(find->text(), QStringLiteral("a")); // no write-back loop moved or doubled anything
    QPushButton* apply = dialog->findChild<QPushButton*>(QStringLiteral("powerRenameApply"));
    test::invokeAction(apply, QAccessibleActionInterface::pressAction());
    // Qt answers a press action with an animated click that takes effect a little later, hence the
    // wait instead of a direct check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listing().contains(QStringLiteral("AlphA.txt")); }));
    // Every occurrence is replaced, not just the first: alpha becomes AlphA and gamma becomes
    // gAmmA.
    EXPECT_EQ(listing(), (QStringList{"AlphA.txt", "betA.txt", "gAmmA.txt"}));

    const QString toggle = QAccessibleActionInterface::toggleAction();
    // The toggle action calls toggle() on the button, which emits toggled but not clicked; the
    // option must follow that as well.
    test::invokeAction(dialog->findChild<QCheckBox*>(QStringLiteral("powerRenameMatchCase")), toggle);
    EXPECT_TRUE(state.options().matchCase);
    test::invokeAction(dialog->findChild<QCheckBox*>(QStringLiteral("powerRenameRemoveNumbers")), toggle);
    EXPECT_TRUE(state.options().removeNumbers);
    auto* formatPill = dialog->findChild<QPushButton*>(QStringLiteral("powerRenameFormatMode"));
    test::invokeAction(formatPill, toggle);
    EXPECT_EQ(state.options().mode, QStringLiteral("Format"));
    test::invokeAction(formatPill, toggle); // the chosen mode stays chosen
    EXPECT_EQ(state.options().mode, QStringLiteral("Format"));
    EXPECT_TRUE(formatPill->isChecked());
    test::invokeAction(dialog->findChild<QWidget*>(QStringLiteral("powerRenamePalettecounter")),
                       QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.options().formatPattern.endsWith(QStringLiteral("{counter}")); }));

    // The pattern's own text slot and the start number follow a text set from outside.
    auto* slot = dialog->findChild<QLineEdit*>(QStringLiteral("powerRenamePatternText0"));
    ASSERT_NE(slot, nullptr);
    // Slot 0 is the text in front of the first token, so "x_" written there must show up at the
    // very start of the pattern.
    test::accessible(slot)->setText(QAccessible::Value, QStringLiteral("x_"));
    EXPECT_TRUE(state.options().formatPattern.startsWith(QStringLiteral("x_"))) << state.options().formatPattern.toStdString();
    test::accessible(dialog->findChild<QLineEdit*>(QStringLiteral("powerRenameCounterStart")))
        ->setText(QAccessible::Value, QStringLiteral("7"));
    EXPECT_EQ(state.options().counterStart, 7);
}

TEST_F(PowerRenameDialogTest, ATokenDragEndsWithTheDialog) {
    state.setMode(QStringLiteral("Format"));
    state.setFormatPattern(QStringLiteral("{date}_{name}"));
    // A chip dragged out of the field, then Escape before the drop.
    state.beginTokenDrag(QStringLiteral("{name}"), 2);
    // A point far outside the field, so that the drag is over no drop position when Escape
    // arrives.
    state.updateDrag(QPointF(-500, -500));
    auto* pill = dialog->findChild<QWidget*>(QStringLiteral("powerRenameFormatMode"));
    pill->setFocus();
    QTest::keyClick(pill, Qt::Key_Escape);
    EXPECT_FALSE(model->showPowerRenameModal());
    // Closing the dialog must drop the drag as well. The pattern still has {name}, so the
    // half-finished drag was abandoned and not carried out as a removal.
    EXPECT_FALSE(state.draggingToken().has_value());
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("{date}_{name}"));

    // The next drag is its own: a palette token let go away from the field changes nothing.
    model->setShowPowerRenameModal(true);
    // This token has no position in the pattern, unlike the chip above, which was picked up at 2.
    // A source position left over from that first drag could show here as a changed pattern.
    state.beginTokenDrag(QStringLiteral("{count}"), std::nullopt);
    EXPECT_EQ(state.draggingToken(), QStringLiteral("{count}"));
    state.updateDrag(QPointF(-500, -500));
    state.endDrag();
    EXPECT_EQ(state.options().formatPattern, QStringLiteral("{date}_{name}"));
}

TEST_F(PowerRenameDialogTest, ThePreviewFollowsTheDateFormatSetMeanwhile) {
    state.setMode(QStringLiteral("Format"));
    state.setFormatPattern(QStringLiteral("{date}_{name}"));
    // A fixed clock makes the expected names exact: 11 November 2026 gives 20261111 in the compact
    // form.
    clock.set(QDateTime(QDate(2026, 11, 11), QTime(17, 30)));
    const QAbstractItemModel* preview =
        dialog->findChild<QListView*>(QStringLiteral("powerRenamePreview"))->model();
    // Asks the preview model for row 0 again on each call, so no earlier value is reused after a
    // format change.
    auto firstNewName = [&] {
        return preview->index(0, 0).data(PowerRenamePreviewModel::NewNameRole).toString();
    };
    const struct {
        PowerRenameDateFormat format;
        const char* name;
    } cases[] = {
        {PowerRenameDateFormat::yearOnly, "2026_alpha.txt"},
        {PowerRenameDateFormat::compactDate, "20261111_alpha.txt"},
        {PowerRenameDateFormat::dayMonthYear, "11-11-2026_alpha.txt"},
    };
    for (const auto& c : cases) {
        settings.setPowerRenameDateFormat(c.format);
        // Read straight after the setter with no event processing in between, so the preview must
        // already give the new format by the time the setting call returns.
        EXPECT_EQ(firstNewName(), QLatin1String(c.name));
    }
}

} // namespace
} // namespace kelvane
