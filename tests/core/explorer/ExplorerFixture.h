/*
 * Gives a test its own temporary folder and explorer models wired to fakes, with real system file
 * operations underneath. Models made in one test share the same fakes, settings and undo manager,
 * so a test can change a fake and the model sees the change. Folder sizes are worked out on a
 * queue of their own, so a test that depends on them has to wait for that queue before it looks.
 */
#pragma once

#include "core/explorer/commands/ExplorerUndoRedoManager.h"
#include "core/explorer/model/FinderExplorerViewModel.h"
#include "core/explorer/tree/FolderSizeWalk.h"
#include "core/settings/AppSettings.h"
#include "platform/FileOps.h"
#include "support/FakeClock.h"
#include "support/FakeDefaultApplications.h"
#include "support/FakeFileTags.h"
#include "support/FakeHaptics.h"
#include "support/FakeItemFacts.h"
#include "support/FakePreferredLanguages.h"
#include "support/FakeRecentFiles.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kelvane::test {

// An explorer model over a fresh home folder of the test's own, with fake defaults and kinds.
class ExplorerFixture : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so no size walk is left running once the
    // fakes are gone.
    ~ExplorerFixture() override { waitForSizes(); }

    // Hands out plain pointers to the fixture's members, so a model must not outlive the fixture.
    ExplorerDependencies deps() {
        ExplorerDependencies d;
        d.settings = &settings;
        d.defaults = &defaults;
        d.folders = &folders;
        d.facts = &facts;
        d.fileOps = &FileOps::system();
        d.clock = &clock;
        d.languages = &languages;
        d.recentFiles = &recentFiles;
        d.applications = &applications;
        d.tags = &tags;
        d.haptics = &haptics;
        d.undoManager = &undoManager;
        return d;
    }

    std::unique_ptr<FinderExplorerViewModel> makeModel() {
        return std::make_unique<FinderExplorerViewModel>(deps());
    }

    // A model showing `folder`.
    std::unique_ptr<FinderExplorerViewModel> modelAt(const QString& folder) {
        auto model = makeModel();
        model->navigateTo(folder, true);
        return model;
    }

    // The workers are waited for first and their posted results delivered second; the other way
    // round, a late walk's result would still be pending.
    static void waitForSizes() {
        FolderSizeWalk::queue().waitForDone();
        QCoreApplication::sendPostedEvents();
    }

    // Creates missing parent folders as well.
    QString dir(const QString& relative) {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(path);
        return path;
    }
    QString file(const QString& relative, const QByteArray& bytes = "x") {
        return writeFile(root + QLatin1Char('/') + relative, bytes);
    }

    static QStringList names(const TreeFileNodeList& nodes) {
        QStringList result;
        for (const TreeFileNodePtr& node : nodes)
            result << node->name();
        return result;
    }
    // Looks at the given nodes but not at their children, and gives null when no name matches.
    static TreeFileNodePtr find(const TreeFileNodeList& nodes, const QString& name) {
        for (const TreeFileNodePtr& node : nodes) {
            if (node->name() == name)
                return node;
        }
        return nullptr;
    }

    // The order of these members matters: folders is built from root, and settings from defaults,
    // folders and screenshots, so those must stay above it.
    QString root = makeTempFolder(QStringLiteral("explorer"));
    FakeStandardFolders folders{root};
    FakeUserDefaults defaults;
    FakeScreenshotLocations screenshots;
    AppSettings settings{defaults, folders, screenshots};
    FakeItemFacts facts;
    FakeClock clock;
    FakePreferredLanguages languages{{QStringLiteral("en")}};
    FakeRecentFiles recentFiles;
    FakeDefaultApplications applications;
    FakeFileTags tags;
    FakeHaptics haptics;
    ExplorerUndoRedoManager undoManager;
};

} // namespace kelvane::test
