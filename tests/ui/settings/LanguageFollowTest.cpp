// A language chosen while the settings, explorer and PDF editor windows are open reaches every
// interface-language text they show at once; the PDF editor's texts stay English.
#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/pdf/RUDEderarService.h"
#include "core/pdfeditor/PDFEditorViewModel.h"
#include "core/settings/L10n.h"
#include "core/update/UpdateReceiverService.h"
#include "support/Accessibility.h"
#include "support/FakeHaptics.h"
#include "support/FakeHttpTransport.h"
#include "support/FakeLaunchAtLogin.h"
#include "support/FakeProcessRunner.h"
#include "support/FakeWorkspace.h"
#include "ui/explorer/frame/FileExplorerView.h"
#include "ui/explorer/toolbar/ExplorerToolbar.h"
#include "ui/pdfeditor/PDFEditorView.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsViewModel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace kelvane::test {
namespace {

// The windows are built over the one settings object, as the program builds them.
class LanguageFollowTest : public ExplorerFixture {
protected:
    // English is set before any window exists, so the windows start in it and the test sees a real
    // change. The toolbar labels are switched on so that their captions are among the texts
    // collected. The folder and file are made before navigateTo(), and the last line waits until
    // the listing has arrived.
    LanguageFollowTest() {
        shared.setAppLanguage(AppLanguage::en);
        shared.setShowToolbarLabels(true);
        dir(QStringLiteral("Reports"));
        file(QStringLiteral("notes.txt"));
        explorer = std::make_unique<FinderExplorerViewModel>(sharedDeps());
        explorer->navigateTo(root, true);
        explorerView = std::make_unique<FileExplorerView>(*explorer, shared, folders);
        explorerView->resize(1000, 640);
        explorerView->show();
        settingsView = std::make_unique<SettingsView>(SettingsView::Services{
            shared, updater, login, workspace, folders, [](JobControl&) { return 0; }, [](const QString&) { return QString(); },
            nullptr});
        settingsView->show();
        document.addBlankPage(std::nullopt);
        editor = std::make_unique<PDFEditorView>(document, shared);
        editor->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !explorer->visibleNodesList().isEmpty(); }));
    }
    // The settings object is shared by the whole process, so French must not stay behind for tests
    // that run later. The windows are still alive at this point, since members are destroyed after
    // this body.
    ~LanguageFollowTest() override { shared.setAppLanguage(AppLanguage::en); }

    ExplorerDependencies sharedDeps() {
        ExplorerDependencies d = deps();
        // The explorer model must listen to the same settings object as the windows. With another
        // one, a language set on shared would not reach the texts that the model supplies.
        d.settings = &shared;
        return d;
    }

    // What the settings window shows, pane by pane, and the explorer window.
    QList<AccessibleText> settingsAndExplorerTexts() {
        QList<AccessibleText> texts;
        for (const SettingsPane pane : allSettingsPanes()) {
            // The pane is selected before its texts are read, so that each pane is the current one
            // when its turn comes.
            settingsView->model().setSelectedPane(pane);
            texts += accessibleTexts(settingsView.get());
        }
        texts += accessibleTexts(explorerView.get());
        auto* toolbar = explorerView->findChild<ExplorerToolbar*>();
        // Menu entries are read from the menus' actions, as the menus are not open while the
        // window's texts are collected.
        for (QMenu* menu : {toolbar->viewMenu(), toolbar->groupMenu()}) {
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    texts.append({action->text(), menu->objectName()});
        }
        // Search is switched on just long enough to read the placeholder, then off again, so the
        // explorer is left as it was found.
        explorer->setIsSearchActive(true);
        texts.append({toolbar->searchField()->placeholderText(), QStringLiteral("search placeholder")});
        explorer->setIsSearchActive(false);
        return texts;
    }

    // The order of these members matters: models and windows hold references to the settings,
    // fakes and services, so those come first and are destroyed last. Among the pointers, the
    // explorer model comes before the view that is built on it.
    AppSettings& shared = AppSettings::shared();
    FakeHttpTransport transport;
    FakeWorkspace workspace;
    FakeProcessRunner processes;
    FakeLaunchAtLogin login;
    UpdateReceiverService updater{{transport, workspace, processes, QStringLiteral("1.0.0"),
                                   QUrl(QStringLiteral("https://updates.example/version.json")), QUrl(), {},
                                   QStringLiteral("linux-x86_64"),
                                   [] { return InstallRootLookup{{}, QStringLiteral("no")}; }, 1, [] {}}};
    RUDEderarService pdfService{FileOps::system()};
    FakeHaptics pdfHaptics;
    PDFEditorViewModel document{{pdfService, pdfHaptics, [] {}}};
    std::unique_ptr<FinderExplorerViewModel> explorer;
    std::unique_ptr<FileExplorerView> explorerView;
    std::unique_ptr<SettingsView> settingsView;
    std::unique_ptr<PDFEditorView> editor;
};

TEST_F(LanguageFollowTest, EveryTranslatedTextFollowsAndThePDFEditorStaysEnglish) {
    // Taken while the language is still English, to be compared with the same window after the
    // switch.
    const QList<AccessibleText> editorBefore = accessibleTexts(editor.get());
    const AppLanguage language = AppLanguage::fr;
    // Keyed by the English text, so a shown text that is found as a key is one that may have been
    // left untranslated.
    const QHash<QString, QString> table = L10n::table(language);

    shared.setAppLanguage(language);
    // The listed files' own names ("Desktop", "Music") are shown as they are on disk.
    const QStringList fileNames = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QSet<QString> shown;
    for (const AccessibleText& text : settingsAndExplorerTexts()) {
        shown.insert(text.text);
        // A file may carry a name that is also a key in the table, which would look like a missed
        // translation.
        if (fileNames.contains(text.text))
            continue;
        const auto translation = table.constFind(text.text);
        // Words that are spelled the same in French are not counted as left in English.
        if (translation != table.cend() && *translation != text.text)
            ADD_FAILURE() << "left in English: \"" << text.text.toStdString() << "\" in " << text.where.toStdString();
    }
    // Some of every kind, translated: headings, buttons, switch rows, sidebar rows, toolbar captions,
    // menu entries, placeholders.
    for (const char* english : {"General", "Intelligent Triage Rules", "Open Downloads", "Add Folder...",
                                "Custom Rules", "Toolbar Labels", "View", "Search", "Icons", "Kind"}) {
        // The loop above would also pass if a text were missing altogether, so here some known
        // ones must be present in French. The first check makes sure that the two languages differ
        // for the word; if they did not, finding it would prove nothing.
        const QString translated = L10n::t(QString::fromUtf8(english), language);
        EXPECT_NE(translated, QString::fromUtf8(english)) << english << " has no French text to look for";
        EXPECT_TRUE(shown.contains(translated)) << english << " is not shown as " << translated.toStdString();
    }

    const QList<AccessibleText> editorAfter = accessibleTexts(editor.get());
    // Stops the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(editorAfter.size(), editorBefore.size());
    for (qsizetype i = 0; i < editorBefore.size(); ++i)
        EXPECT_EQ(editorAfter[i].text, editorBefore[i].text) << editorBefore[i].where.toStdString();
}

} // namespace
} // namespace kelvane::test
