// The gallery: its summary line and which item it shows.
#include "ExplorerViewFixture.h"

#include "core/explorer/tree/FolderSizeWalk.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/gallery/GalleryMetadata.h"
#include "ui/explorer/gallery/GalleryView.h"
#include "ui/explorer/preview/FilePreviewView.h"
#include "ui/explorer/preview/PreviewImageLoader.h"

#include <QListView>

using namespace kelvane;
using namespace kelvane::test;

using GalleryTest = ExplorerViewFixture;

// Checks the summary line for a missing path, an empty file, sized files and two folders. Sizes
// use decimal units: 25000 bytes read 25 KB and 3400000 read 3.4 MB. A kind is registered only for
// txt, so the file without an extension falls back to File.
TEST_F(GalleryTest, SummaryLineGivesKindAndSize) {
    facts.setKind("txt", "Plain Text");
    const QString empty = file("empty.txt", "");
    const QString text = file("note.txt", QByteArray(25000, 'x'));
    const QString unknown = file("blob", "abc");
    const QString folder = dir("Photos");
    const QString summed = dir("Summed");
    // The size is stored beforehand, so the summary has a total to show for this folder. Photos
    // has none stored and shows two dashes instead.
    FolderSizeWalk::store(summed, 3'400'000);
    struct Case {
        QString path;
        QString summary;
    };
    for (const Case& c : {Case{root + "/missing", "File \u2022 Zero bytes"}, Case{empty, "Plain Text \u2022 Zero bytes"},
                          Case{text, "Plain Text \u2022 25 KB"}, Case{unknown, "File \u2022 3 bytes"},
                          Case{folder, "Folder \u2022 --"}, Case{summed, "Folder \u2022 3.4 MB"}}) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(galleryMetadataString(facts, c.path), c.summary);
    }
}

// Separates what the gallery shows from what the model has focused. With no focus it falls back to
// the first row and must leave the focus empty; a click on a tile then sets focus, selection and
// preview together.
TEST_F(GalleryTest, ShowsTheFocusedItemElseTheFirstAndATileClickFocusesAndSelects) {
    const QString folder = dir("g");
    model->navigateTo(folder, true);
    model->setFocusedURL(QString());
    ExplorerListModel rows(*model, {false, true});
    PreviewImageLoader loader;
    GalleryView gallery(*model, &rows, ExplorerListModel::PathRole, ExplorerListModel::IsDirectoryRole, loader,
                        [](const QString&) { return QImage(); });
    gallery.resize(800, 500);
    showActive(&gallery);
    EXPECT_TRUE(gallery.shownPath().isEmpty()); // an empty folder: only the strip

    file("g/a.txt");
    file("g/b.txt");
    model->setFocusedURL(QString());
    model->setSelectedNodeURLs({});
    model->loadRootNodes(true);
    model->setFocusedURL(QString()); // the reload focuses the first row; undo that
    QApplication::processEvents();
    // Asserted before the rows are read, since index(1, 0) below is valid only with two of them.
    ASSERT_EQ(rows.rowCount(), 2);
    const QString first = rows.index(0, 0).data(ExplorerListModel::PathRole).toString();
    EXPECT_EQ(gallery.shownPath(), first);
    EXPECT_TRUE(model->focusedURL().isEmpty());

    const QModelIndex second = rows.index(1, 0);
    QListView* strip = gallery.strip();
    // Tiles are painted by the list's viewport, so the click goes there, at the centre of the
    // second tile's rectangle.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualRect(second).center());
    const QString secondPath = second.data(ExplorerListModel::PathRole).toString();
    EXPECT_EQ(model->focusedURL(), secondPath);
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{secondPath});
    EXPECT_EQ(gallery.preview()->path(), secondPath);
    // No kind was registered for txt in this test, so the line says File.
    EXPECT_EQ(gallery.summary(), "File \u2022 1 byte");
}
