// The column browser: which items are entered, their order, the columns shown, how often folders
// are listed, and the preview decoded once off the GUI thread.
#include "ExplorerViewFixture.h"

#include "core/explorer/thumbnails/ThumbnailRenderer.h"
#include "ui/explorer/columns/ColumnBrowserView.h"
#include "ui/explorer/columns/FolderColumnModel.h"
#include "ui/explorer/columns/FolderColumnView.h"
#include "ui/explorer/preview/FilePreviewView.h"
#include "ui/explorer/preview/PreviewImageLoader.h"

#include <QAbstractItemModelTester>
#include <QListView>

#include <atomic>

using namespace kelvane;
using namespace kelvane::test;

TEST(FolderColumnOrder, OnlyPlainFoldersAreEnteredAndTheyComeFirstWithNumbersByValue) {
    struct Browsable {
        const char* name;
        bool isDirectory;
        bool browsable;
    };
    for (const Browsable& c : {Browsable{"Photos", true, true}, Browsable{"Photos.2024", true, true},
                               Browsable{"Lib.photoslibrary", true, false}, Browsable{"Tool.app", true, false},
                               Browsable{"Site.BUNDLE", true, false}, Browsable{"notes.txt", false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FolderColumnModel::isBrowsable(c.isDirectory, c.name), c.browsable);
    }

    QList<FolderColumnModel::Entry> entries{{"/f/file10.txt", "file10.txt", false}, {"/f/Z.bundle", "Z.bundle", false},
                                            {"/f/file2.txt", "file2.txt", false},   {"/f/B", "B", true},
                                            {"/f/a", "a", true}};
    FolderColumnModel::sortEntries(entries);
    QStringList names;
    for (const auto& e : entries)
        names << e.name;
    EXPECT_EQ(names, (QStringList{"a", "B", "file2.txt", "file10.txt", "Z.bundle"}));
}

namespace {
QStringList columnNames(const FolderColumnView* column) {
    QStringList names;
    if (!column)
        return names;
    for (const auto& e : column->model()->entries())
        names << e.name;
    return names;
}
QStringList highlightedNames(const FolderColumnView* column) {
    QStringList names;
    const FolderColumnModel* model = column->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i).data(FolderColumnModel::HighlightRole).toBool())
            names << model->entries().at(i).name;
    }
    return names;
}
void clickRow(FolderColumnView* column, const QString& name) {
    const FolderColumnModel* model = column->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->entries().at(i).name == name) {
            QListView* list = column->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(i)).center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << name.toStdString();
}
} // namespace

class ColumnBrowser : public ExplorerViewFixture {
protected:
    ColumnBrowser() {
        dir("a/deep/inner");
        file("a/x10.txt");
        file("a/x2.txt");
        file("a/.hidden");
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(root + "/a/photo.png");
        model->navigateTo(root + "/a", true);
        model->setFocusedURL(root + "/a/x2.txt");
        browser = std::make_unique<ColumnBrowserView>(*model, settings, loader, [](const QString&) {
            QImage thumb(16, 16, QImage::Format_RGB32);
            thumb.fill(Qt::gray);
            return thumb;
        });
        browser->resize(900, 500);
        showActive(browser.get());
        QApplication::processEvents();
    }
    std::atomic<int> decodes{0};
    PreviewImageLoader loader{[this](const QString& path, int side) {
        ++decodes;
        return ThumbnailRenderer::decodeImage(path, side);
    }};
    std::unique_ptr<ColumnBrowserView> browser;
};

TEST_F(ColumnBrowser, ShowsParentCurrentAndFocusColumnsAndClicksFocusSelectAndEnter) {
    QAbstractItemModelTester tester(browser->currentColumn()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(columnNames(browser->currentColumn()), (QStringList{"deep", "photo.png", "x2.txt", "x10.txt"}));
    ASSERT_TRUE(browser->parentColumn());
    EXPECT_EQ(highlightedNames(browser->parentColumn()), QStringList{"a"});

    // A file: focused and selected, previewed, nothing entered.
    clickRow(browser->currentColumn(), "x2.txt");
    QApplication::processEvents();
    EXPECT_EQ(model->currentFolderURL(), root + "/a");
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{root + "/a/x2.txt"});
    EXPECT_TRUE(browser->previewColumn());
    EXPECT_FALSE(browser->focusColumn());
    EXPECT_EQ(highlightedNames(browser->parentColumn()), QStringList{"a"}); // still marks the way down

    // A folder: entered with history.
    const int history = int(model->history().size());
    clickRow(browser->currentColumn(), "deep");
    QApplication::processEvents();
    EXPECT_EQ(model->currentFolderURL(), root + "/a/deep");
    EXPECT_EQ(model->history().size(), history + 1);
    EXPECT_EQ(columnNames(browser->currentColumn()), QStringList{"inner"});
    EXPECT_EQ(highlightedNames(browser->parentColumn()), QStringList{"deep"});
    EXPECT_FALSE(browser->focusColumn()); // the shown folder is not repeated beside itself

    // Keyboard onto a folder: its items in the focus column, no navigation.
    browser->currentColumn()->list()->setFocus();
    QTest::keyClick(browser->currentColumn()->list(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(model->focusedURL(), root + "/a/deep/inner");
    ASSERT_TRUE(browser->focusColumn());
    EXPECT_TRUE(columnNames(browser->focusColumn()).isEmpty());
    EXPECT_EQ(model->currentFolderURL(), root + "/a/deep");

    // Left goes back up, the folder left marked.
    QTest::keyClick(browser->currentColumn()->list(), Qt::Key_Left);
    QApplication::processEvents();
    EXPECT_EQ(model->currentFolderURL(), root + "/a");
    EXPECT_EQ(highlightedNames(browser->currentColumn()), QStringList{"deep"});

    model->navigateTo("/", true);
    QApplication::processEvents();
    EXPECT_FALSE(browser->parentColumn());
}

TEST_F(ColumnBrowser, ListsEachFolderOncePerNavigationAndNotAtAllWhileHidden) {
    const int parentItems = int(browser->parentColumn()->model()->entries().size());
    const int currentItems = int(browser->currentColumn()->model()->entries().size());

    int before = facts.stats;
    model->loadRootNodes(true); // a reload: the model lists once, each column once
    QApplication::processEvents();
    EXPECT_EQ(facts.stats - before, currentItems + parentItems + currentItems);

    before = facts.stats;
    model->setFocusedURL(root + "/a/x2.txt"); // a file known from the listing: no stat at all
    model->setFocusedURL(root + "/a/x10.txt");
    QApplication::processEvents();
    EXPECT_EQ(facts.stats, before);

    browser->hide();
    before = facts.stats;
    model->navigateTo(root + "/a/deep", true);
    QApplication::processEvents();
    EXPECT_EQ(facts.stats - before, 1); // the model's own listing only
    browser->show();
    QApplication::processEvents();
    EXPECT_EQ(columnNames(browser->currentColumn()), QStringList{"inner"});
}

TEST_F(ColumnBrowser, PreviewStandsInWithTheThumbnailAndDecodesEachImageOnce) {
    const QString photo = root + "/a/photo.png";
    model->setFocusedURL(photo);
    QApplication::processEvents();
    FilePreviewView* preview = browser->preview();
    EXPECT_EQ(preview->path(), photo);
    loader.waitForDecodes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->showsFullImage(); }));
    EXPECT_EQ(decodes, 1);

    model->setFocusedURL(root + "/a/x2.txt");
    QApplication::processEvents();
    EXPECT_FALSE(preview->showsFullImage());
    model->setFocusedURL(photo);
    QApplication::processEvents();
    EXPECT_TRUE(preview->showsFullImage()); // from the cache, at once
    model->notifyTreeUpdated();             // thumbnails arriving change nothing now
    EXPECT_TRUE(preview->showsFullImage());
    EXPECT_EQ(decodes, 1);

    // An undecodable image keeps its stand-in.
    file("a/broken.png", "not a picture");
    model->setFocusedURL(root + "/a/broken.png");
    QApplication::processEvents();
    loader.waitForDecodes();
    QApplication::processEvents();
    EXPECT_FALSE(preview->showsFullImage());
}
