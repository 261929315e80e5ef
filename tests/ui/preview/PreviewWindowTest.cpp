/*
 * Checks the preview window together with the service that opens, switches and closes it. A toggle
 * on a path goes to the service, which gets its window from a factory and has it show the matching
 * kind of content; the same path again closes it. Keys pressed in the window travel the other way,
 * through the service's forwarder to the explorer model, whose new focus comes back as the next
 * path to show.
 */
#include "ui/preview/PreviewWindow.h"

#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/commands/ExplorerUndoRedoManager.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "core/explorer/commands/SelectionFileActions.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kelvane;
using namespace kelvane::test;

namespace {

using Content = PreviewWindow::Content;

// The service asks for a panel through the factory, while the fixture keeps ownership and hands
// out a bare pointer. Until the service asks, window is null. It is declared last, so it is
// destroyed before the service and workspace it was given.
struct PreviewFixture {
    QuickLookPreviewService service;
    FakeWorkspace workspace;
    std::unique_ptr<PreviewWindow> window;

    PreviewFixture() {
        service.setPanelFactory([this]() -> PreviewPanel* {
            window = std::make_unique<PreviewWindow>(service, workspace);
            return window.get();
        });
    }
};

TEST(PreviewWindow, ShowsEachKindAndHidesWhenToggledOnTheSameFile) {
    const QString dir = makeTempFolder();
    ASSERT_TRUE(writeImage(dir + "/shot.png", {300, 200}));
    ASSERT_TRUE(writePdf(dir + "/doc.pdf", 3));
    writeFile(dir + "/notes.txt", "first line\nsecond line");
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty.
    writeFile(dir + "/data.bin", QByteArray("\x00\x01\x02\xff", 4));
    // The name promises a picture but the bytes do not decode, so the window has to fall back to
    // Facts.
    writeFile(dir + "/broken.png", "not a picture");
    QDir().mkpath(dir + "/Folder");

    PreviewFixture f;
    EXPECT_FALSE(f.service.isShowing());
    const std::pair<const char*, Content> cases[] = {
        {"shot.png", Content::Image}, {"doc.pdf", Content::Pdf},      {"notes.txt", Content::Text},
        {"data.bin", Content::Facts}, {"broken.png", Content::Facts}, {"Folder", Content::Facts},
    };
    // Each path differs from the one before, so a toggle switches the open window to the new file
    // instead of closing it.
    for (const auto& [name, content] : cases) {
        f.service.togglePreview(dir + "/" + name);
        ASSERT_TRUE(f.window);
        EXPECT_TRUE(f.window->isVisible()) << name;
        // Pictures are decoded off the UI thread.
        (void)QTest::qWaitFor([&f] { return f.window->content() != Content::None; }, 5000);
        EXPECT_EQ(f.window->content(), content) << name;
        EXPECT_EQ(f.window->shownPath(), dir + "/" + name);
        EXPECT_EQ(f.window->windowTitle(), QString::fromUtf8(name));
    }
    f.service.togglePreview(dir + "/doc.pdf");
    EXPECT_EQ(f.window->pdfPageCount(), 3);
    EXPECT_FALSE(f.window->grab().isNull()); // pages render when painted
    // Found while the PDF is on show, so the text view must already be there and must be the one
    // that is filled next.
    auto* text = f.window->findChild<QPlainTextEdit*>();
    f.service.togglePreview(dir + "/notes.txt");
    EXPECT_EQ(text->toPlainText(), "first line\nsecond line");

    f.service.togglePreview(dir + "/notes.txt");
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_TRUE(f.service.currentURL().isEmpty());

    // Toggling with nothing while hidden does nothing; while shown it closes.
    f.service.togglePreview(QString());
    EXPECT_FALSE(f.window->isVisible());
    f.service.togglePreview(dir + "/shot.png");
    f.service.togglePreview(QString());
    EXPECT_FALSE(f.window->isVisible());

    // A picture still being decoded when the next item is shown never replaces it.
    f.service.togglePreview(dir + "/shot.png");
    f.service.togglePreview(dir + "/doc.pdf");
    // Gives the picture's decoding time to land, so that a late result would have replaced the PDF
    // by now.
    QTest::qWait(300);
    EXPECT_EQ(f.window->content(), Content::Pdf);
}

using PreviewFollowTest = ExplorerFixture;

TEST_F(PreviewFollowTest, KeysPressedInTheWindowMoveTheExplorersFocusAndTheWindowFollows) {
    const QString shown = dir("Shown");
    ASSERT_TRUE(writeImage(shown + "/a.png", {40, 40}));
    ASSERT_TRUE(writePdf(shown + "/b.pdf"));
    file("Shown/c.txt", "text");
    auto model = modelAt(shown);
    // Sorted by name, Down is expected to lead from a.png to b.pdf and on to c.txt.
    model->toggleSort(FileListSortColumn::name);

    PreviewFixture f;
    FakePasteboard pasteboard;
    ExplorerUndoRedoManager undo;
    SelectionFileActions actions(*model, FileOps::system(), pasteboard, f.workspace, undo);
    model->setFileActions(&actions);
    model->setPreviewService(&f.service);
    // Closes the circle: the window passes a key to the service, the service to the model, and the
    // model's moved focus updates the window.
    f.service.setKeyForwarder([&](const KeyPress& key) { model->handleKeyDown(key); });

    model->setFocusedURL(shown + "/a.png");
    model->setSelectedNodeURLs({shown + "/a.png"});
    model->triggerSpacePreview();
    ASSERT_TRUE(f.window);
    EXPECT_EQ(f.window->shownPath(), shown + "/a.png");

    QTest::keyClick(f.window.get(), Qt::Key_Down);
    EXPECT_EQ(model->focusedURL(), shown + "/b.pdf");
    EXPECT_EQ(f.window->shownPath(), shown + "/b.pdf");
    EXPECT_EQ(f.window->content(), Content::Pdf);
    // A key that lands on a content widget goes to the explorer all the same.
    QTest::keyClick(f.window->findChild<QPlainTextEdit*>()->viewport(), Qt::Key_Down);
    EXPECT_EQ(f.window->shownPath(), shown + "/c.txt");
    EXPECT_EQ(f.window->content(), Content::Text);

    // Space toggles the preview of the focused item: the same file closes the window.
    QTest::keyClick(f.window.get(), Qt::Key_Space);
    EXPECT_FALSE(f.window->isVisible());
    model->triggerSpacePreview();
    EXPECT_TRUE(f.window->isVisible());
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_TRUE(f.service.currentURL().isEmpty());
}

TEST(PreviewWindow, WithoutAWindowEveryOperationDoesNothing) {
    QuickLookPreviewService service;
    // With no factory set there is no window, yet the path is still remembered. It also outlasts
    // the hide below, since nothing was showing.
    service.updatePreview("/x");
    EXPECT_FALSE(service.isShowing());
    service.hide();
    EXPECT_EQ(service.currentURL(), "/x");
}

} // namespace
