/*
 * Drives the real settings window over fake services and checks that widgets, view model and
 * stored settings stay in step. Each test builds its own SettingsRig, finds controls by object
 * name, acts on them by click, key or accessible action, and reads the result from the settings or
 * the fakes. Changes also go the other way, from the settings into the open window. Work that ends
 * later, such as a clean-up or an update check, is waited for before its result is read. One long
 * test walks through the languages and panes and measures whether the texts fit.
 */
#include "core/common/AppEvents.h"
#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/update/UpdateReceiverService.h"
#include "core/settings/L10n.h"
#include "support/Accessibility.h"
#include "support/FakeCompositor.h"
#include "support/FakeGlobalHotKey.h"
#include "support/FakeHttpTransport.h"
#include "support/FakeLaunchAtLogin.h"
#include "support/FakeNotifier.h"
#include "support/FakeProcessRunner.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/settings/SettingsViewModel.h"
#include "ui/controls/RazozaVaviRidazu.h"
#include "ui/controls/VisualEffectView.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWidgets.h"
#include "ui/shell/AppViewModel.h"
#include "ui/shell/StatusItemHandler.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QUuid>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// The updater is given this address and the About test stores its answer under the same one, so
// the two have to match.
const QUrl kManifest(QStringLiteral("https://updates.example/version.json"));

// Holds the window together with everything it is built on. Members are constructed in the order
// they are declared, whatever the initializer list says, so each fake has to stand above the
// object that takes it: defaults, folders and screenshots before settings, the transport,
// workspace and processes before updater, and settings and notifier before notifications.
struct SettingsRig {
    SettingsRig()
        : settings(defaults, folders, screenshots),
          updater({transport, workspace, processes, QStringLiteral("1.0.0"), kManifest, QUrl(), {},
                   QStringLiteral("linux-x86_64"), [] { return InstallRootLookup{{}, QStringLiteral("no")}; }, 1,
                   [] {}}) {
        // The window is made in the constructor body, when every member already exists. The
        // clean-up callback returns the number of runs so far, so the first press reports one
        // moved screenshot and the second would report two. The folder callback reads chosenFolder
        // at the time of the call, so a test can change the answer between clicks.
        window = std::make_unique<SettingsView>(SettingsView::Services{
            settings, updater, login, workspace, folders, [this](JobControl&) { return ++cleanups; },
            [this](const QString&) { return chosenFolder; }, &hotKeys, &compositor});
        window->show();
    }

    // Both the type and the object name have to match, at any depth below the window. The result
    // is null when nothing does, which is why several tests assert on it before using the control.
    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    // The object name carries the English title as the code spells it, so the lookup does not
    // depend on the language shown.
    RazozaVaviRidazu* switchFor(const QString& title) const {
        return find<RazozaVaviRidazu>(QStringLiteral("switch:") + title);
    }
    // As a click or the space key does it, whatever pane is shown.
    void click(QAbstractButton* button) const { button->click(); }

    FakeUserDefaults defaults;
    FakeStandardFolders folders{makeTempFolder(QStringLiteral("settings"))};
    FakeScreenshotLocations screenshots;
    AppSettings settings;
    FakeHttpTransport transport;
    FakeWorkspace workspace;
    FakeProcessRunner processes;
    FakeLaunchAtLogin login;
    UpdateReceiverService updater;
    FakeNotifier notifier;
    NotificationHelper notifications{settings, notifier};
    FakeGlobalHotKey hotKey;
    StatusItemHandler hotKeys{{settings, notifications, AppEvents::shared(), folders, {}, {}, nullptr, &hotKey}};
    FakeCompositor compositor;
    int cleanups = 0;
    // Stands in for the folder dialog's result; empty means the dialog was cancelled.
    QString chosenFolder;
    // Declared last and therefore destroyed first, while the services the window refers to are
    // still alive.
    std::unique_ptr<SettingsView> window;
};

} // namespace

TEST(SettingsView, OpensOnTheRulesPaneAndTheSearchFiltersOnlyTheSidebar) {
    SettingsRig rig;
    EXPECT_EQ(rig.window->size(), QSize(680, 480));
    EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::rules));
    QListView* list = rig.window->sidebar()->list();
    // Watches the model's signals for the rest of the test and checks that rows are inserted and
    // removed consistently while the search changes them. In this mode a breach is only logged as
    // a warning; it does not fail the test by itself.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(list->model()->rowCount(), 7);
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Triage Rules"));

    QTest::keyClicks(rig.window->sidebar()->searchField(), QStringLiteral("RULES"));
    EXPECT_EQ(list->model()->rowCount(), 2);
    // The letters are appended to what is already in the field, so the query is now "RULESzz" and
    // matches no title. The open pane stays even though its row has gone.
    QTest::keyClicks(rig.window->sidebar()->searchField(), QStringLiteral("zz"));
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::rules));

    rig.window->sidebar()->searchField()->clear();
    // QLineEdit::clear() emits textChanged but not textEdited. Resetting the query on the model as
    // well brings back all seven rows either way, and row 6 below exists only then.
    rig.window->model().setSearchQuery(QString());
    list->setCurrentIndex(list->model()->index(6, 0)); // the keyboard moves through the rows too
    EXPECT_EQ(rig.window->model().selectedPane(), SettingsPane::about);
    EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::about));
}

TEST(SettingsView, SwitchesWriteTheirSettingAndFollowChangesMadeElsewhere) {
    SettingsRig rig;
    RazozaVaviRidazu* invoices = rig.switchFor(QStringLiteral("Auto-file Invoices & Receipts (PDF)"));
    ASSERT_NE(invoices, nullptr);
    EXPECT_FALSE(invoices->isChecked());
    rig.click(invoices);
    EXPECT_TRUE(rig.settings.autoSortInvoices());
    // Written straight to the settings, not through the switch, so the switch can only follow by
    // listening to the change.
    rig.settings.setAutoSortInvoices(false);
    EXPECT_FALSE(invoices->isChecked());

    for (const char* value : {"weekly", "daily", "off"}) {
        // The part of the object name after the colon is the very value that is stored, so one
        // string both finds the segment and gives the expected setting.
        rig.click(rig.find<QPushButton>(QStringLiteral("schedule:") + QLatin1String(value)));
        EXPECT_EQ(rig.settings.scheduledCleanFrequency(), QLatin1String(value));
    }

    // The clean-up button is tinted: the accent colour, then green with "Cleaned" while the line shows.
    QPushButton* cleanUp = rig.find<QPushButton>(QStringLiteral("cleanUpNow"));
    EXPECT_EQ(cleanUp->palette().color(QPalette::Button), rig.window->palette().color(QPalette::Highlight));
    EXPECT_EQ(cleanUp->palette().color(QPalette::ButtonText), QColor(Qt::white));
    rig.click(cleanUp);
    ASSERT_TRUE(waitForJobs());
    EXPECT_EQ(rig.cleanups, 1);
    // The check is a symbol beside the words, which are all a screen reader reads.
    EXPECT_EQ(rig.find<QLabel>(QStringLiteral("cleanupFeedback"))->text(),
              QStringLiteral("Moved 1 screenshot to Pictures/Screenshots/"));
    EXPECT_TRUE(rig.find<QLabel>(QStringLiteral("cleanupFeedbackSymbol"))->isVisibleTo(rig.window.get()));
    EXPECT_EQ(cleanUp->text(), QStringLiteral("Cleaned"));
    EXPECT_FALSE(cleanUp->icon().isNull());
    // Tests for a clearly green tint, not one exact colour: green has to lead both other channels
    // by more than 60. With (40, 160, 70) it passes, since 160 is above 100 and above 130.
    const QColor tint = cleanUp->palette().color(QPalette::Button);
    EXPECT_GT(tint.green(), tint.red() + 60);
    EXPECT_GT(tint.green(), tint.blue() + 60);
}

// The sidebar and the detail area lie on their materials, which show what lies behind the window
// where a compositor blends it, until the user turns translucency off.
TEST(SettingsView, MaterialsFollowTheTranslucencySetting) {
    SettingsRig rig;
    VisualEffectView* sidebar = rig.window->sidebar()->background();
    VisualEffectView* detail = rig.window->detailBackground();
    EXPECT_EQ(sidebar->material(), VisualEffectView::Material::sidebar);
    EXPECT_EQ(detail->material(), VisualEffectView::Material::windowBackground);
    EXPECT_EQ(sidebar->geometry(), rig.window->sidebar()->rect());
    EXPECT_EQ(detail->geometry(), rig.window->rect());
    // A viewport that fills its own background would paint over the material lying behind it.
    EXPECT_FALSE(rig.window->findChild<QScrollArea*>(QStringLiteral("settingsDetail"))->viewport()->autoFillBackground());
    EXPECT_TRUE(sidebar->isTranslucent());
    EXPECT_TRUE(detail->isTranslucent());
    // Set while the window is open: both materials have to turn opaque without the window being
    // built again.
    rig.settings.setDisableTranslucency(true);
    EXPECT_FALSE(sidebar->isTranslucent());
    EXPECT_FALSE(detail->isTranslucent());
}

// A click on a row selects its pane without the focus rectangle; a keyboard move in the list, or
// Tab into it, shows it until the pointer is used again.
TEST(SettingsView, TheRowFocusRectangleFollowsOnlyTheKeyboard) {
    SettingsRig rig;
    rig.window->activateWindow();
    // Only a widget in the active window can hold the keyboard focus, so the hasFocus() checks
    // below mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
    SettingsSidebar* sidebar = rig.window->sidebar();
    QListView* list = sidebar->list();
    auto clickRow = [list](int row) {
        // visualRect() is given in the viewport's coordinates, and an item view takes its mouse
        // events there, so the click goes to the viewport. Key presses go to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    };
    clickRow(0);
    EXPECT_EQ(rig.window->model().selectedPane(), SettingsPane::general);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_FALSE(sidebar->showsRowFocus());

    // From row 0, the general pane, one step down is row 1, the rules pane. Selection and focus
    // rectangle both have to follow the key.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(rig.window->model().selectedPane(), SettingsPane::rules);
    EXPECT_TRUE(sidebar->showsRowFocus());

    // Using the pointer again takes the rectangle away, although the list keeps the focus
    // throughout.
    clickRow(3);
    EXPECT_EQ(rig.window->model().selectedPane(), SettingsPane::media);
    EXPECT_FALSE(sidebar->showsRowFocus());

    // The focus leaves the list here, so that Tab can bring it back by the keyboard. The list then
    // shows the rectangle without any row change.
    sidebar->searchField()->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(sidebar->showsRowFocus());
    QTest::keyClick(sidebar->searchField(), Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(sidebar->showsRowFocus());
}

// A screen reader's or voice control's action changes the setting once, as a click does; a text set
// through the accessible interface drives the window as typing does.
TEST(SettingsView, AssistiveActionsDoWhatAClickDoes) {
    SettingsRig rig;
    // The same action name is sent to switches, segments, sidebar rows and radio buttons, so each
    // of them has to offer it.
    const QString toggle = QAccessibleActionInterface::toggleAction();
    // The spies live through all the cases below, so their counts add up over the whole table. A
    // count of one after a repeated action shows that the repeat emitted nothing.
    QSignalSpy generalPDFs(&rig.settings, &AppSettings::autoSortGeneralPDFsChanged);
    QSignalSpy frequency(&rig.settings, &AppSettings::scheduledCleanFrequencyChanged);
    QSignalSpy dateFormat(&rig.settings, &AppSettings::powerRenameDateFormatChanged);
    QAccessibleInterface* panes = accessible(rig.window->sidebar()->list());
    // The control is a function, called just before the action, so it finds the widget or row as
    // the earlier cases left it. The expectation runs right after the action.
    struct Case {
        const char* name;
        std::function<QAccessibleInterface*()> control;
        std::function<void()> expect;
    };
    // The order matters: the two "again" cases rely on the case before them having chosen the
    // weekly segment or the media row. Toggling a chosen item must leave it chosen and not switch
    // it off, which a plain checkable button would do.
    const Case cases[] = {
        {"switch", [&] { return accessible(rig.switchFor(QStringLiteral("Auto-file General PDFs (Documents, Attests)"))); },
         [&] {
             EXPECT_TRUE(rig.settings.autoSortGeneralPDFs());
             EXPECT_EQ(generalPDFs.count(), 1);
         }},
        {"segment", [&] { return accessible(rig.find<QPushButton>(QStringLiteral("schedule:weekly"))); },
         [&] {
             EXPECT_EQ(rig.settings.scheduledCleanFrequency(), QStringLiteral("weekly"));
             EXPECT_EQ(frequency.count(), 1);
         }},
        {"chosen segment again", [&] { return accessible(rig.find<QPushButton>(QStringLiteral("schedule:weekly"))); },
         [&] {
             EXPECT_EQ(rig.settings.scheduledCleanFrequency(), QStringLiteral("weekly"));
             EXPECT_EQ(frequency.count(), 1);
             EXPECT_TRUE(rig.find<QPushButton>(QStringLiteral("schedule:weekly"))->isChecked());
         }},
        {"sidebar row", [&] { return accessibleNamed(panes, QStringLiteral("Photos & Media")); },
         [&] { EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::media)); }},
        {"selected sidebar row again", [&] { return accessibleNamed(panes, QStringLiteral("Photos & Media")); },
         [&] {
             EXPECT_EQ(rig.window->currentPane(), rig.window->paneWidget(SettingsPane::media));
             EXPECT_TRUE(accessibleNamed(panes, QStringLiteral("Photos & Media"))->state().selected);
         }},
        {"radio", [&] { return accessible(rig.find<QRadioButton>(QStringLiteral("powerRenameDateFormat:yyyyMMdd"))); },
         [&] {
             EXPECT_EQ(rig.settings.powerRenameDateFormat(), PowerRenameDateFormat::compactDate);
             EXPECT_EQ(dateFormat.count(), 1);
         }},
        {"launch at login", [&] { return accessible(rig.switchFor(QStringLiteral("Launch Pindle at Login"))); },
         [&] {
             EXPECT_TRUE(rig.login.registered);
             EXPECT_TRUE(rig.switchFor(QStringLiteral("Launch Pindle at Login"))->isChecked());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        invokeAction(c.control(), toggle);
        c.expect();
    }

    // Texts set as an assistive tool sets them: the search filters, the rule name enables Add Rule.
    accessible(rig.window->sidebar()->searchField())->setText(QAccessible::Value, QStringLiteral("rules"));
    EXPECT_EQ(rig.window->sidebar()->list()->model()->rowCount(), 2);
    rig.window->model().setSelectedPane(SettingsPane::customRules);
    // Add Rule needs a folder as well as a name. With the folder chosen first, the inserted name
    // is the last thing missing, so the enabled button shows that the accessible text reached the
    // model.
    rig.chosenFolder = QStringLiteral("/data/Books");
    rig.click(rig.find<QPushButton>(QStringLiteral("chooseRuleFolder")));
    QAccessibleInterface* name = accessible(rig.find<QLineEdit>(QStringLiteral("newRuleName")));
    ASSERT_NE(name->editableTextInterface(), nullptr);
    name->editableTextInterface()->insertText(0, QStringLiteral("Books"));
    EXPECT_EQ(rig.window->model().newRuleName(), QStringLiteral("Books"));
    EXPECT_TRUE(rig.find<QPushButton>(QStringLiteral("addRule"))->isEnabled());
}

namespace {

// What a control shows of its text: the whole text, the part drawn, and the width it has for it.
struct ShownText {
    QString whole;
    QString drawn;
    // In pixels, after icon, margin and menu arrow are taken off.
    int room = 0;
    bool wraps = false;
};

// Gives nothing for an empty label or push button and for kinds of widget it does not know; the
// caller skips those. The elided kinds are asked for their cut text, while other controls draw
// their text as it is, so whole and drawn are equal. The elided label comes before the plain
// QLabel, so its full text is not lost.
std::optional<ShownText> shownText(QWidget* widget) {
    QStyle* style = widget->style();
    if (auto* label = qobject_cast<ElidedLabel*>(widget))
        return ShownText{label->fullText(), label->text(), label->contentsRect().width()};
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty())
            return std::nullopt;
        return ShownText{label->text(), label->text(), label->contentsRect().width() - 2 * label->margin(),
                         label->wordWrap()};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton option;
        option.initFrom(button);
        int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        // An icon takes its own width and a gap of 4 pixels from the text: of 100 pixels with a 16
        // pixel icon, 80 are left.
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
        if (button->menu())
            room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
        if (auto* elided = qobject_cast<ElidedButton*>(button))
            return ShownText{button->text(), elided->shownText(), room};
        return ShownText{button->text(), button->text(), room};
    }
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        return ShownText{radio->text(), radio->text(),
                         style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width()};
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // Qt's common style draws the current text one pixel in from either side of the edit
        // field, hence the 2.
        const int room =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 2;
        if (auto* elided = qobject_cast<ElidedComboBox*>(combo))
            return ShownText{combo->currentText(), elided->shownText(), room};
        return ShownText{combo->currentText(), combo->currentText(), room};
    }
    return std::nullopt;
}

// A text too wide for its control is cut with an ellipsis and shown whole as the control's tooltip;
// a wrapping label breaks between words, so only a single word must fit.
void expectWholeOrMarkedCut(QWidget* widget) {
    const std::optional<ShownText> shown = shownText(widget);
    if (!shown)
        return;
    // Exact widths: a text is cut where it is wider than its room by any fraction of a pixel.
    const QFontMetricsF metrics(widget->font());
    const std::string what = shown->whole.toStdString() + " in " + widget->objectName().toStdString() + "(" +
                             widget->metaObject()->className() + ")";
    if (shown->wraps) {
        // The pieces between two places where a line may break.
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown->whole);
        // toNextBoundary() returns -1 after the last boundary, which ends the loop. For "Delete
        // rule" the boundaries are 7 and 11, giving the pieces "Delete" and "rule". Each is
        // trimmed, as a space at the end of a line needs no room.
        for (qsizetype from = 0, to = breaks.toNextBoundary(); to > 0; from = to, to = breaks.toNextBoundary()) {
            const QString piece = shown->whole.mid(from, to - from).trimmed();
            EXPECT_LE(metrics.horizontalAdvance(piece), shown->room) << "\"" << piece.toStdString() << "\" cut: " << what;
        }
        // The cast holds because only the QLabel branch of shownText() sets wraps. Fitting words
        // are not enough: the label also has to be as high as its wrapped lines need at this
        // width.
        auto* label = static_cast<QLabel*>(widget);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "last line cut: " << what;
        return;
    }
    EXPECT_LE(metrics.horizontalAdvance(shown->drawn), shown->room) << "cut without an ellipsis: " << what;
    // A cut is accepted only where it is needed. A text of 80 pixels in a room of 90 has to be
    // drawn whole, even if its tooltip would show the rest.
    if (shown->drawn != shown->whole) {
        EXPECT_GT(metrics.horizontalAdvance(shown->whole), shown->room) << "cut although it fits: " << what;
        EXPECT_TRUE(shown->drawn.contains(QStringLiteral("…"))) << what;
        EXPECT_EQ(widget->toolTip(), shown->whole) << "cut without the whole text as tooltip: " << what;
    }
}

} // namespace

// In every shipped language: no pane is wider than the detail area, every control lies within it
// (the preset strip scrolls sideways by design), and every text of a control is shown whole or cut
// with an ellipsis and then shown whole as its tooltip. The sidebar rows do the same.
TEST(SettingsView, EveryLanguageFitsTheWindow) {
    SettingsRig rig;
    // The longest things a pane may have to show.
    rig.settings.setCustomRules(
        {CustomTriageRule::make(QUuid::createUuid(),
                                QStringLiteral("Quarterly reports of the regional sales offices, 2019 to 2026"),
                                QStringLiteral("xlsx"),
                                QStringLiteral("/home/someone/Documents/Work/Finance/Reports/Regional/Quarterly/Archive"),
                                true),
         CustomTriageRule::make(QUuid::createUuid(), QStringLiteral("Spreadsheets & CSV"), QStringLiteral("csv"),
                                QStringLiteral("/home/someone/Documents/Data"), true)});
    rig.settings.setCustomWatchedFolders({QStringLiteral("/home/someone/Documents/Work/Projects/Clients/2026/Inbox")});
    // Opens the photo naming group. Controls hidden inside the window are skipped further down, so
    // without this its texts would not be measured.
    rig.settings.setRenamePhotos(true);
    rig.settings.setScheduledCleanFrequency(QStringLiteral("weekly"));
    rig.chosenFolder = QStringLiteral("/home/someone/Documents/A folder with a rather long name indeed");
    // Fills the new rule's destination, and the press below brings up the clean-up feedback, so
    // both variable texts are on show when the panes are measured.
    rig.click(rig.find<QPushButton>(QStringLiteral("chooseRuleFolder")));
    rig.click(rig.find<QPushButton>(QStringLiteral("cleanUpNow")));
    ASSERT_TRUE(waitForJobs());
    QListView* list = rig.window->sidebar()->list();
    auto* detail = rig.find<QScrollArea>(QStringLiteral("settingsDetail"));
    auto* presets = rig.find<QScrollArea>(QStringLiteral("presetStrip"));
    // Set once a row has answered with a tooltip; the last line of the test depends on it.
    bool sawCut = false;
    for (const AppLanguage language : allCases<AppLanguage>()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        // The language changes in the open window, so the existing widgets have to take the new
        // words and the layouts have to adapt to them.
        rig.settings.setAppLanguage(language);
        for (const SettingsPane pane : allSettingsPanes()) {
            SCOPED_TRACE(settingsPaneTitle(pane).toStdString());
            rig.window->model().setSelectedPane(pane);
            // The layouts take in the new words, from the labels out to the window.
            for (int pass = 0; pass < 10; ++pass)
                QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The minimum size hint is the least width the content can shrink to. If it exceeds
            // the viewport, no layout pass can make the pane fit.
            EXPECT_LE(detail->widget()->minimumSizeHint().width(), detail->viewport()->width()) << "cut at the right";
            for (QWidget* widget : rig.window->currentPane()->findChildren<QWidget*>()) {
                // Asks whether the widget would show if the window did, so hidden groups are left
                // out: their geometry may not be laid out for the present words.
                if (!widget->isVisibleTo(rig.window.get()))
                    continue;
                expectWholeOrMarkedCut(widget);
                // Every shipped language has a word short enough for a schedule segment.
                if (auto* segment = qobject_cast<ElidedButton*>(widget); segment && pane == SettingsPane::rules) {
                    EXPECT_EQ(segment->shownText(), segment->text());
                }
                // The strip's contents may reach past the edge because it scrolls. For the others
                // the right edge is translated into the viewport: a widget starting at 400 and 60
                // wide ends at 460, which must not exceed the viewport's width.
                if (!presets->isAncestorOf(widget)) {
                    EXPECT_LE(widget->mapTo(detail->viewport(), QPoint(widget->width(), 0)).x(), detail->viewport()->width())
                        << widget->objectName().toStdString() << " lies outside the window";
                }
            }
        }
        // The rows are laid out again for the new titles before their rectangles are read;
        // otherwise visualRect() could still describe the previous language.
        list->doItemsLayout();
        QApplication::processEvents();
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(rig.window->sidebar()->width(), 200);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            // No search is active, so row n of the list and entry n of filteredPanes() are the
            // same pane. The title is translated here separately, to compare it with what the row
            // announces.
            const QString title = L10n::t(settingsPaneTitle(rig.window->model().filteredPanes()[row]), language);
            EXPECT_LE(list->visualRect(index).right(), list->viewport()->width());
            EXPECT_NE(accessibleNamed(accessible(list), title), nullptr) << title.toStdString();
            // The tooltip shows only where the title does not fit.
            QHelpEvent help(QEvent::ToolTip, list->visualRect(index).center(),
                            list->viewport()->mapToGlobal(list->visualRect(index).center()));
            QApplication::sendEvent(list->viewport(), &help);
            // The text is compared too, because a tooltip from an earlier row may still be up.
            // Without a matching tooltip the title has to fit with 40 pixels to spare: in a
            // viewport of 200, a title of 150 needs none, since 190 is below 200, while one of 165
            // has to bring one.
            if (QToolTip::isVisible() && QToolTip::text() == title)
                sawCut = true;
            else
                EXPECT_LT(QFontMetrics(list->font()).horizontalAdvance(title) + 40, list->viewport()->width())
                    << title.toStdString() << " is cut without a tooltip";
        }
    }
    // If no title were ever cut, the tooltip branch above would never have run and the test would
    // say nothing about it.
    EXPECT_TRUE(sawCut) << "no shipped language has a title that needs cutting";
}

TEST(SettingsView, LaunchAtLoginShowsWhatIsRegistered) {
    SettingsRig rig;
    RazozaVaviRidazu* launch = rig.switchFor(QStringLiteral("Launch Pindle at Login"));
    ASSERT_NE(launch, nullptr);
    EXPECT_FALSE(launch->isChecked());
    // Each click is checked on both sides: the registration held by the fake, and the switch that
    // reports it. The two must never disagree, also when the registration fails.
    rig.click(launch);
    EXPECT_TRUE(rig.login.registered);
    EXPECT_TRUE(launch->isChecked());
    rig.click(launch);
    EXPECT_FALSE(rig.login.registered);

    rig.login.works = false; // the entry cannot be written: the switch stays off
    rig.click(launch);
    EXPECT_FALSE(launch->isChecked());

    rig.login.registered = true; // registered outside the program: shown when the pane shows again
    rig.window->model().setSelectedPane(SettingsPane::about);
    rig.window->model().setSelectedPane(SettingsPane::general);
    EXPECT_TRUE(launch->isChecked());
}

TEST(SettingsView, WatchedFoldersAndRackControls) {
    SettingsRig rig;
    rig.chosenFolder = QStringLiteral("/data/Inbox");
    QPushButton* add = rig.find<QPushButton>(QStringLiteral("addWatchedFolder"));
    // Pressed twice with the same folder, the button adds it once. "/data/inbox" differs only in
    // case and counts as another folder, as it does on a case-sensitive file system.
    rig.click(add);
    rig.click(add);
    rig.chosenFolder = QStringLiteral("/data/inbox");
    rig.click(add);
    EXPECT_EQ(rig.settings.customWatchedFolders(), QStringList({"/data/Inbox", "/data/inbox"}));
    rig.chosenFolder.clear(); // cancelled
    rig.click(add);
    EXPECT_EQ(rig.settings.customWatchedFolders().size(), 2);
    // A plain symbol, named for assistive technology and pressed from the keyboard.
    rig.window->model().setSelectedPane(SettingsPane::general);
    // The remove buttons share one object name and come in the order of the folders, so the first
    // belongs to "/data/Inbox". They are looked up after both folders were added and are not used
    // again once a folder is gone.
    const QList<QAbstractButton*> removes =
        rig.window->findChildren<QAbstractButton*>(QStringLiteral("removeWatchedFolder"));
    ASSERT_EQ(removes.size(), 2);
    EXPECT_TRUE(removes.first()->text().isEmpty());
    // The button has no text to be read out, so its accessible name has to say both the action and
    // the folder.
    EXPECT_EQ(accessible(removes.first())->text(QAccessible::Name), QStringLiteral("Remove /data/Inbox"));
    EXPECT_EQ(removes.first()->focusPolicy(), Qt::StrongFocus);
    QTest::keyClick(removes.first(), Qt::Key_Space);
    EXPECT_EQ(rig.settings.customWatchedFolders(), QStringList{"/data/inbox"});

    // 100 minutes is not a preset, so the slider stands at position 7, the one for 120 minutes.
    // Position 18 is the last and stores 11520 minutes.
    rig.settings.setRackRetentionMinutes(100);
    auto* retention = rig.find<QSlider>(QStringLiteral("retentionSlider"));
    EXPECT_EQ(retention->value(), 7);
    retention->setValue(18);
    EXPECT_EQ(rig.settings.rackRetentionMinutes(), 11520);
    auto* copied = rig.find<QSlider>(QStringLiteral("copiedTextSlider"));
    // The slider's own ends are used, not numbers, so the test holds whatever scale it runs on.
    // What counts is that the ends store 10 and 2000.
    copied->setValue(copied->minimum());
    EXPECT_EQ(rig.settings.rackCopiedTextMaxLetters(), 10);
    copied->setValue(copied->maximum());
    EXPECT_EQ(rig.settings.rackCopiedTextMaxLetters(), 2000);
}

TEST(SettingsView, CustomRulePresetsAndDeleteOnlyTheirOwnRule) {
    SettingsRig rig;
    rig.settings.setCustomRules({});
    EXPECT_NE(rig.find<QLabel>(QStringLiteral("noCustomRules")), nullptr);
    QPushButton* zip = rig.find<QPushButton>(QStringLiteral("preset:zip"));
    // Pressing a preset twice adds two rules that differ only by their id. Deleting by name,
    // extension or folder would hit both, so this pair shows that each delete button removes its
    // own rule alone.
    rig.click(zip);
    rig.click(zip);
    const QList<CustomTriageRule> rules = rig.settings.customRules();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].destinationPath, rig.folders.documents() + QStringLiteral("/Archives"));
    EXPECT_NE(rules[0].id, rules[1].id);

    QList<QToolButton*> deletes = rig.window->findChildren<QToolButton*>(QStringLiteral("deleteRule"));
    ASSERT_EQ(deletes.size(), 2);
    // Removes the second of the twins; the id left over has to be that of the first.
    rig.click(deletes[1]);
    ASSERT_EQ(rig.settings.customRules().size(), 1);
    EXPECT_EQ(rig.settings.customRules().first().id, rules[0].id);

    QPushButton* addRule = rig.find<QPushButton>(QStringLiteral("addRule"));
    EXPECT_FALSE(addRule->isEnabled());
    // The name alone is not enough; the button becomes enabled once the folder is chosen too. The
    // label then shows only the last part of "/data/Books".
    QTest::keyClicks(rig.find<QLineEdit>(QStringLiteral("newRuleName")), QStringLiteral("Books"));
    rig.chosenFolder = QStringLiteral("/data/Books");
    rig.click(rig.find<QPushButton>(QStringLiteral("chooseRuleFolder")));
    EXPECT_EQ(rig.find<ElidedLabel>(QStringLiteral("newRuleDestination"))->fullText(), QStringLiteral("Folder: Books"));
    EXPECT_TRUE(addRule->isEnabled());
    rig.click(addRule);
    EXPECT_EQ(rig.settings.customRules().size(), 2);
    EXPECT_TRUE(rig.find<QLineEdit>(QStringLiteral("newRuleName"))->text().isEmpty());
    EXPECT_FALSE(addRule->isEnabled());

    // The delete buttons are read in the interface language, with the rule's name as typed.
    rig.settings.setAppLanguage(AppLanguage::fr);
    // Fetched again, because the rule list has changed since and the earlier pointers may belong
    // to rows that no longer exist. The second button now belongs to the rule typed in above.
    deletes = rig.window->findChildren<QToolButton*>(QStringLiteral("deleteRule"));
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(deletes[1]->accessibleName(), L10n::t(QStringLiteral("Delete"), AppLanguage::fr) + QStringLiteral(" Books"));
    // Guards the check before it: if the French word equalled the English one, an untranslated
    // button would pass as well.
    EXPECT_NE(L10n::t(QStringLiteral("Delete"), AppLanguage::fr), QStringLiteral("Delete"));
}

TEST(SettingsView, TheNamingGroupShowsOnlyWhileRenamingAndKeepsItsChoice) {
    SettingsRig rig;
    rig.window->model().setSelectedPane(SettingsPane::media);
    rig.window->show();
    QWidget* naming = rig.find<QWidget>(QStringLiteral("photoNamingFormat"));
    ASSERT_NE(naming, nullptr);
    EXPECT_FALSE(naming->isVisibleTo(rig.window.get()));
    rig.click(rig.switchFor(QStringLiteral("Rename Photos with Extracted Date")));
    EXPECT_TRUE(naming->isVisibleTo(rig.window.get()));
    EXPECT_TRUE(rig.find<QRadioButton>(QStringLiteral("photoNamingFormat:Prefix + Date (Photo_2026-11-10_14-32-28)"))
                    ->isChecked());
    rig.click(rig.find<QRadioButton>(QStringLiteral("photoNamingFormat:Keep Original Name")));
    // Turning renaming off hides the group but must leave the stored format alone, so turning it
    // on again shows the earlier choice and not the default.
    rig.settings.setRenamePhotos(false);
    EXPECT_FALSE(naming->isVisibleTo(rig.window.get()));
    rig.settings.setRenamePhotos(true);
    EXPECT_EQ(rig.settings.photoNamingFormat(), PhotoNamingFormat::originalName);
    auto* kept = rig.find<QRadioButton>(QStringLiteral("photoNamingFormat:Keep Original Name"));
    EXPECT_TRUE(kept->isChecked());

    // A click on the chosen row, by the pointer or the space key, stores the choice again; one on
    // another row stores once.
    const auto writes = [&] { return rig.defaults.writes.count(QStringLiteral("photoNamingFormat")); };
    const qsizetype before = writes();
    // Clicking a radio button that is already checked emits clicked() but not toggled(). The write
    // therefore comes only if storing hangs on the click.
    QTest::mouseClick(kept, Qt::LeftButton);
    EXPECT_EQ(writes(), before + 1);
    kept->setFocus();
    QTest::keyClick(kept, Qt::Key_Space);
    EXPECT_EQ(writes(), before + 2);
    EXPECT_TRUE(kept->isChecked());
    QTest::mouseClick(rig.find<QRadioButton>(QStringLiteral("photoNamingFormat:") + rawValue(PhotoNamingFormat::dateOnly)),
                      Qt::LeftButton);
    EXPECT_EQ(rig.settings.photoNamingFormat(), PhotoNamingFormat::dateOnly);
    // One write and not two: the button that loses its mark in the same click must not store
    // anything.
    EXPECT_EQ(writes(), before + 3);
}

// However they are drawn, the choices are radio buttons to the keyboard and to assistive tools:
// Tab reaches the chosen one, an arrow key moves the choice, which is read out as checked under
// its own name.
TEST(SettingsView, FormatChoicesAreRadioButtonsToTheKeyboardAndAssistiveTools) {
    SettingsRig rig;
    rig.window->model().setSelectedPane(SettingsPane::media);
    // Tab and the arrow keys move the focus only within an active window, so it is made active
    // before any key is sent.
    rig.window->activateWindow();
    QApplication::setActiveWindow(rig.window.get());
    auto* iso = rig.find<QRadioButton>(QStringLiteral("powerRenameDateFormat:yyyy-MM-dd"));
    auto* compact = rig.find<QRadioButton>(QStringLiteral("powerRenameDateFormat:yyyyMMdd"));
    QAccessibleInterface* choice = accessible(compact);
    EXPECT_EQ(choice->role(), QAccessible::RadioButton);
    EXPECT_EQ(choice->text(QAccessible::Name), QStringLiteral("YYYYMMDD (e.g. 20261111)"));
    EXPECT_TRUE(accessible(iso)->state().checked);
    EXPECT_FALSE(choice->state().checked);

    // The naming group is hidden while renaming is off: the date formats come next.
    RazozaVaviRidazu* renaming = rig.switchFor(QStringLiteral("Rename Photos with Extracted Date"));
    // Starting from the switch just above the formats makes a single Tab enough to reach them. The
    // wait is needed because the window may take the focus a little later.
    renaming->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return renaming->hasFocus(); }));
    QTest::keyClick(renaming, Qt::Key_Tab);
    ASSERT_TRUE(iso->hasFocus());
    // Within an exclusive group an arrow key moves focus and mark together, so one key press has
    // to change the focus, the stored setting and both accessible states.
    QTest::keyClick(iso, Qt::Key_Down);
    EXPECT_TRUE(compact->hasFocus());
    EXPECT_EQ(rig.settings.powerRenameDateFormat(), PowerRenameDateFormat::compactDate);
    EXPECT_TRUE(choice->state().checked);
    EXPECT_FALSE(accessible(iso)->state().checked);
}

TEST(SettingsView, ShortcutsShowLinuxKeyNamesAndTheHotKeyProblem) {
    // The Mac symbols become words joined with a plus sign, each occurrence on its own, and the
    // rest of the text stays as it is.
    EXPECT_EQ(ShortcutsPane::linuxKeyText(QStringLiteral("⌥Space")), QStringLiteral("Alt+Space"));
    EXPECT_EQ(ShortcutsPane::linuxKeyText(QStringLiteral("⌘I / ⌘F")), QStringLiteral("Ctrl+I / Ctrl+F"));
    SettingsRig rig;
    rig.window->model().setSelectedPane(SettingsPane::shortcuts);
    QLabel* problem = rig.find<QLabel>(QStringLiteral("hotKeyProblem"));
    EXPECT_FALSE(problem->isVisibleTo(rig.window.get()));

    // The desktop refuses the grab while the window is open: the note appears at once.
    rig.hotKey.refuse = true;
    // The registration is run again by hand. It fails because the fake now refuses, and the pane
    // has to pick up the problem while it is already open.
    rig.hotKeys.updateGlobalHotkeyRegistration();
    EXPECT_EQ(problem->text(), QStringLiteral("Alt+Space is already taken by another program."));
    EXPECT_TRUE(problem->isVisibleTo(rig.window.get()));
    // Switching the hot key off from the keyboard lets it go, and the note with it.
    RazozaVaviRidazu* hotKeySwitch = rig.switchFor(QStringLiteral("Global Hotkey (⌥Space) to Toggle Rack"));
    ASSERT_NE(hotKeySwitch, nullptr);
    EXPECT_EQ(hotKeySwitch->accessibleName(), QStringLiteral("Global Hotkey (Alt+Space) to Toggle Rack"));
    hotKeySwitch->setFocus();
    QTest::keyClick(hotKeySwitch, Qt::Key_Space);
    EXPECT_FALSE(rig.settings.globalHotkeyEnabled());
    rig.hotKeys.updateGlobalHotkeyRegistration(); // as the handler does on the setting's change once set up
    EXPECT_FALSE(problem->isVisibleTo(rig.window.get()));

    QStringList badges;
    for (QLabel* badge : rig.window->findChildren<QLabel*>(QStringLiteral("keyBadge")))
        badges.append(badge->text());
    EXPECT_EQ(badges.first(), QStringLiteral("Alt+Space"));
    // All badges are joined into one string, so a single check covers every one of them.
    EXPECT_FALSE(badges.join(QString()).contains(QStringLiteral("⌘")));
}

TEST(SettingsView, AboutShowsTheUpdaterStateAsPlainText) {
    SettingsRig rig;
    QPushButton* update = rig.find<QPushButton>(QStringLiteral("updateButton"));
    QLabel* status = rig.find<QLabel>(QStringLiteral("aboutStatus"));
    QLabel* notes = rig.find<QLabel>(QStringLiteral("aboutReleaseNotes"));
    EXPECT_EQ(update->text(), QStringLiteral("Check for Updates"));
    // Plain text keeps markup from the manifest from being interpreted: the tags around "Faster"
    // have to appear as typed.
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(notes->textFormat(), Qt::PlainText);

    const QJsonObject entry{{"version", "2.0.0"}, {"downloadUrl", "https://dl.example/k.tar.xz"},
                            {"notes", "<b>Faster</b>"}};
    // The entry is filed under "linux-x86_64", the platform the rig gave the updater, and its
    // 2.0.0 is newer than the rig's 1.0.0. Both are needed for an update to be offered.
    rig.transport.answers[kManifest] = {{}, 200, QJsonDocument(QJsonObject{{"linux-x86_64", entry}}).toJson()};
    // Keeps the answer back until release(), so the state during the check can be seen. Without it
    // the reply might arrive before "Checking..." is read.
    rig.transport.hold = true;
    rig.click(update);
    EXPECT_EQ(update->text(), QStringLiteral("Checking..."));
    EXPECT_FALSE(update->isEnabled());
    rig.transport.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.updater.isChecking(); }));
    EXPECT_EQ(update->text(), QStringLiteral("Install v2.0.0"));
    EXPECT_EQ(status->text(), QStringLiteral("Update v2.0.0 available!"));
    EXPECT_EQ(notes->text(), QStringLiteral("<b>Faster</b>"));
    EXPECT_FALSE(notes->isHidden());

    // The folder does not have to exist beforehand: after the click it is there, and the workspace
    // was asked to open that same path.
    rig.click(rig.find<QPushButton>(QStringLiteral("openReceipts")));
    EXPECT_TRUE(QFileInfo(rig.folders.documents() + QStringLiteral("/Receipts")).isDir());
    ASSERT_FALSE(rig.workspace.opened.isEmpty());
    EXPECT_EQ(rig.workspace.opened.last(), QUrl::fromLocalFile(rig.folders.documents() + QStringLiteral("/Receipts")));
}
