/*
 * Drives the explorer's list view, its header and the icon grid mostly with synthetic mouse and
 * drag events, then checks what reaches the view model, the settings and the disk. Every test
 * starts from a folder of ten text files and one view model over it, and builds its view on top of
 * that model. Events go to the viewports at points worked out from the view's own geometry, so the
 * view is shown and exposed before it is clicked. Rows are compared with the selection through the
 * paths the list model reports in display order.
 */
#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/commands/SelectionFileActions.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/Jobs.h"
#include "ui/explorer/ExplorerListModel.h"
#include "ui/explorer/icons/ExplorerIconGrid.h"
#include "ui/explorer/list/ExplorerListHeader.h"
#include "ui/explorer/list/ExplorerListView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {

// Members are destroyed in reverse order, so the actions go before the model that was given a raw
// pointer to them, and both go before the pasteboard and workspace passed to the actions'
// constructor. Keep the declaration order when adding fields.
class ExplorerViews : public ExplorerFixture {
protected:
    void SetUp() override {
        folder = dir("files");
        // The sizes run from 100 bytes for file0 to 1000 for file9. All differ, so a sort by size
        // has exactly one right order.
        for (int i = 0; i < 10; ++i)
            file(QStringLiteral("files/file%1.txt").arg(i), QByteArray(100 * (i + 1), 'x'));
        model = modelAt(folder);
        actions = std::make_unique<SelectionFileActions>(*model, FileOps::system(), pasteboard, workspace,
                                                         undoManager);
        model->setFileActions(actions.get());
    }
    // Takes the raw pointer back out of the model while the actions still exist; they are
    // destroyed before the model is.
    void TearDown() override { model->setFileActions(nullptr); }

    // Answers each picture request with a null image, so no test depends on real icons or
    // thumbnails.
    static void quietPictures(ExplorerListModel* listModel) {
        listModel->setImageSource([](const TreeFileNode&) { return QImage(); });
    }

    // The fixed window size matters: the filler count and the widths that tests check follow from
    // it. The exposure check is an EXPECT because a gtest ASSERT can't be used in a function that
    // returns a value.
    std::unique_ptr<ExplorerListView> shownList() {
        auto view = std::make_unique<ExplorerListView>(*model);
        quietPictures(view->listModel());
        view->resize(900, 700);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // Gives a viewport point at the row's vertical middle, 40 pixels right of the chosen cell's
    // centre.
    QPoint rowCentre(ExplorerListView& view, int row, int column = 0) {
        return view.visualRect(view.listModel()->index(row, column)).center() + QPoint(40, 0);
    }

    // Uses the column's place in the settings as the header's logical index, so the two must
    // agree: in the order Name, Size, Kind, the id "Kind" gives section 2. An id that is not in
    // the order gives -1, which is no section, so enable a column before asking for it.
    QPoint sectionCentre(ExplorerListHeader& header, const QString& id) {
        const int logical = static_cast<int>(settings.columnOrder().indexOf(id));
        return {header.sectionViewportPosition(logical) + header.sectionSize(logical) / 2, header.height() / 2};
    }

    QString folder;
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    std::unique_ptr<FinderExplorerViewModel> model;
    std::unique_ptr<SelectionFileActions> actions;
};

} // namespace

TEST_F(ExplorerViews, TenFilesGiveTenRowsAndFourteenFillers) {
    auto view = shownList();
    // The tester stays attached to the model, so the regrouping further down is checked for
    // consistent signals as well; in Fatal mode a breach aborts the run.
    QAbstractItemModelTester tester(view->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(view->listModel()->rowCount(), 10);
    EXPECT_EQ(view->listModel()->columnCount(), 4);
    EXPECT_EQ(view->fillerCount(), 14);
    EXPECT_EQ(view->rowPitch(), 24); // 22 high with the default font and padding, 2 between rows
    EXPECT_EQ(view->contentWidth(), view->viewport()->width() - 12); // the columns are narrower
    EXPECT_FALSE(view->grab().isNull());

    // Grouped: one header per section, the same fillers.
    model->setSelectedNodeURLs({});
    // All ten names fall into one section, which makes 10 + 1 = 11 rows. The filler count stays at
    // 14, so the extra header row does not use up a filler.
    model->setGroupBy(FileGroupKey::name);
    EXPECT_EQ(view->listModel()->rowCount(), 11);
    EXPECT_EQ(view->fillerCount(), 14);
    EXPECT_EQ(view->listModel()->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // The point is 11 pixels down, half of the 22-pixel row, and 16 in from the left, where the
    // header's check box takes the click. Checking it selects the section's ten files.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->listModel()->index(0, 0)).topLeft() +
                                                                QPoint(16, 11));
    EXPECT_EQ(model->selectedNodeURLs().size(), 10);
    EXPECT_EQ(view->listModel()->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
}

TEST_F(ExplorerViews, HeaderClickResortsAndPlainHeadersAreInert) {
    // Tags is added before the view is built because the last click below needs a Tags section to
    // land on.
    settings.setColumnOrder({"Name", "Size", "Kind", "Date Added", "Tags"});
    auto view = shownList();
    ExplorerListHeader* header = view->listHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(*header, "Size"));
    EXPECT_EQ(model->sortColumn(), FileListSortColumn::size);
    // The first click on Size sorts descending, so the 1000-byte file9 leads. Both the model's
    // nodes and the list's first row are checked, as the list has to follow the re-sort.
    EXPECT_FALSE(model->sortAscending());
    EXPECT_EQ(model->rootNodes().first()->name(), "file9.txt");
    EXPECT_EQ(view->listModel()->index(0, 0).data().toString(), "file9.txt");

    // A second click on the same column only flips the direction, which brings the 100-byte file0
    // to the top.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(*header, "Size"));
    EXPECT_TRUE(model->sortAscending());
    EXPECT_EQ(view->listModel()->index(0, 0).data().toString(), "file0.txt");

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(*header, "Kind"));
    EXPECT_EQ(model->sortColumn(), FileListSortColumn::kind);
    // Kind starts ascending on its first click, where Size started descending.
    EXPECT_TRUE(model->sortAscending());

    // Tags is not sortable, so both values stay. Had the click counted as another one on Kind, the
    // direction would have flipped to descending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(*header, "Tags"));
    EXPECT_EQ(model->sortColumn(), FileListSortColumn::kind);
    EXPECT_TRUE(model->sortAscending());
}

TEST_F(ExplorerViews, AMixedDropImportsTheLocalFilesOnlyAsACopy) {
    const QString elsewhere = makeTempFolder("drop-source");
    const QString a = writeFile(elsewhere + "/a.txt", "a");
    const QString b = writeFile(elsewhere + "/b.txt", "b");
    auto view = shownList();
    // Drag and drop events do not take ownership of their mime data, so the test keeps it alive
    // across both events and deletes it at the end.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(a), QUrl("https://example.com/c.txt"), QUrl::fromLocalFile(b)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Presets a move, so the copy seen after the event can only come from the view's own handler.
    // A drag source that is told "move" may delete its originals.
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(view->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // The import runs as a job, so neither the disk nor the row count can be checked before it has
    // finished.
    ASSERT_TRUE(waitForJobs());
    EXPECT_TRUE(QFileInfo::exists(folder + "/a.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/b.txt"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/c.txt"));
    EXPECT_TRUE(QFileInfo::exists(a)); // the originals stay
    // Ten files plus the two local ones; the web address adds no row.
    EXPECT_EQ(view->listModel()->rowCount(), 12);

    // Nothing usable: nothing imported, no undo step.
    const qsizetype steps = undoManager.undoStack().size();
    auto* remote = new QMimeData;
    remote->setUrls({QUrl("https://example.com/d.txt")});
    QDragEnterEvent enterRemote(QPoint(50, 50), Qt::CopyAction, remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enterRemote);
    // The drop is sent whatever the enter event's outcome, so the drop handler has to turn remote
    // addresses away by itself.
    QDropEvent none(QPointF(50, 50), Qt::CopyAction, remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &none);
    ASSERT_TRUE(waitForJobs());
    // Compared with the count taken after the first import, so the test does not depend on how
    // many steps that import recorded.
    EXPECT_EQ(undoManager.undoStack().size(), steps);
    delete data;
    delete remote;
}

TEST_F(ExplorerViews, ClicksSelectThroughTheExplorerModel) {
    auto view = shownList();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(*view, 2));
    // A snapshot of the display order; the indexes below hold because nothing in this test
    // re-sorts the list.
    const QStringList rows = view->listModel()->visiblePaths();
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{rows[2]});
    EXPECT_EQ(model->focusedURL(), rows[2]);
    // Shift selects from the last plain click, row 2, through row 5. The anchor stays at row 2, as
    // the lastClickedURL check shows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(*view, 5));
    EXPECT_EQ(model->selectedNodeURLs(), (QSet<QString>{rows[2], rows[3], rows[4], rows[5]}));
    EXPECT_EQ(model->lastClickedURL(), rows[2]);
    // Control takes row 3 out of 2 to 5 and leaves 2, 4 and 5. The focus still moves to row 3,
    // although it is no longer selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(*view, 3));
    EXPECT_EQ(model->selectedNodeURLs(), (QSet<QString>{rows[2], rows[4], rows[5]}));
    // Read from column 1, because the role has to answer for the whole row and not just the name
    // cell.
    EXPECT_TRUE(view->listModel()->index(2, 1).data(ExplorerListModel::SelectedRole).toBool());

    // The click lands on release: a press alone, which may still become a drag of the whole
    // selection, changes nothing.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, rowCentre(*view, 4));
    EXPECT_EQ(model->selectedNodeURLs(), (QSet<QString>{rows[2], rows[4], rows[5]}));
    // The focus is still on row 3 from the Control click, so the press on row 4 moved neither
    // selection nor focus.
    EXPECT_EQ(model->focusedURL(), rows[3]);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, rowCentre(*view, 4));
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{rows[4]});

    // A double-click on a file opens it with its default application.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCentre(*view, 7));
    // An ASSERT, because first() on an empty list below would be undefined.
    ASSERT_EQ(workspace.opened.size(), 1);
    EXPECT_EQ(workspace.opened.first().toLocalFile(), rows[7]);
}

TEST_F(ExplorerViews, ASelectionChangeRepaintsTheWholeRowPastTheLastColumn) {
    auto view = shownList();
    // Drains the paints left over from showing the window, so the recorder sees what the selection
    // change causes.
    QCoreApplication::processEvents();
    // What the viewport is asked to repaint.
    struct PaintRecorder : QObject {
        // A union over all paint events, since the two rows may be repainted in separate ones.
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            // Returning false lets the event go on to the viewport, so painting happens as usual.
            return false;
        }
    } recorder;
    view->viewport()->installEventFilter(&recorder);
    const QStringList rows = view->listModel()->visiblePaths();
    model->setSelectedNodeURLs({rows[1], rows[4]});
    // Runs the event loop until a first paint arrives; the processEvents call after it collects
    // paints still pending.
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QCoreApplication::processEvents();
    // The selected rows' backgrounds span the content width, beyond the columns.
    const QRect last = view->visualRect(view->listModel()->index(4, view->listModel()->columnCount() - 1));
    // Makes sure the probe point, 20 pixels in from the right edge, really lies beyond the last
    // column. With wide columns the loop would prove nothing about the space past them.
    ASSERT_LT(last.right() + 20, view->viewport()->width());
    for (const int row : {1, 4}) {
        SCOPED_TRACE(row);
        const QPoint pastColumns(view->viewport()->width() - 20,
                                 view->visualRect(view->listModel()->index(row, 0)).center().y());
        EXPECT_TRUE(recorder.painted.contains(pastColumns));
    }
}

TEST_F(ExplorerViews, AResizeDragFollowsThePointerAndAGripDoubleClickFits) {
    auto view = shownList();
    ExplorerListHeader* header = view->listHeader();
    // The right edge of the first section. The grip there belongs to the section on its left,
    // hence index 0.
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0);
    ASSERT_EQ(header->gripAt(edge), 0);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, 10));
    // Each offset counts from the press point, not from the previous move. Summing them would
    // widen the column by 4 + 15 + 30 + 40 = 89 pixels instead of 40.
    for (int dx : {4, 15, 30, 40}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + dx, 10), header->viewport()->mapToGlobal(QPointF(edge + dx, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
    }
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, 10));
    // 300 is the starting width of 260 plus the 40 pixels dragged; the setting and the visible
    // section must agree.
    EXPECT_EQ(settings.colWidthName(), 300);
    EXPECT_EQ(header->sectionSize(0), 300);

    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(300, 10));
    // The fitted width depends on the font, so it is only bounded.
    EXPECT_GE(settings.colWidthName(), 140);
    EXPECT_LT(settings.colWidthName(), 300); // ten short names fit in less
}

TEST_F(ExplorerViews, TheHeaderMenuTogglesColumnsAndSyncsDateCreated) {
    auto view = shownList();
    // Built without a parent, so the test owns the menu through the unique_ptr.
    std::unique_ptr<QMenu> menu(view->listHeader()->buildMenu(nullptr));
    QAction* created = menu->findChild<QAction*>("columnToggle:Date Created");
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->isChecked());
    created->trigger();
    // A column that is switched on goes to the end of the order; the model's own flag has to
    // follow the settings.
    EXPECT_EQ(settings.columnOrder().last(), "Date Created");
    EXPECT_TRUE(model->showDateCreatedColumn());
    EXPECT_EQ(view->listModel()->columnCount(), 5);
    EXPECT_FALSE(menu->findChild<QAction*>("columnToggle:Resolution")->isEnabled());

    // A fresh menu is built from the changed settings, and triggering the same entry now removes
    // the column.
    std::unique_ptr<QMenu> again(view->listHeader()->buildMenu(nullptr));
    again->findChild<QAction*>("columnToggle:Date Created")->trigger();
    EXPECT_FALSE(settings.columnOrder().contains("Date Created"));
    EXPECT_FALSE(model->showDateCreatedColumn());
}

TEST_F(ExplorerViews, OnlyAHeaderDragReordersColumnsAndTheDropClearsIt) {
    auto view = shownList();
    ExplorerListHeader* header = view->listHeader();
    // Sends a drag enter carrying the text "Name" over the given section and reports whether the
    // header accepted it.
    auto dragOver = [&](const QString& id) {
        auto* data = new QMimeData;
        data->setText("Name");
        QDragEnterEvent enter(sectionCentre(*header, id), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &enter);
        delete data;
        return enter.isAccepted();
    };
    // A text drag from elsewhere while no header is dragged changes nothing.
    EXPECT_FALSE(dragOver("Kind"));
    EXPECT_EQ(settings.columnOrder(), (QStringList{"Name", "Size", "Kind", "Date Added"}));

    // This model state is what tells a header drag from any other: the same text over the same
    // section was refused a moment ago.
    model->setDraggedColumn("Name");
    EXPECT_TRUE(dragOver("Kind"));
    // The reorder happens during the drag, not at the drop. Name takes Kind's slot, from 0 to 2,
    // and Size and Kind each move one to the left.
    EXPECT_EQ(settings.columnOrder(), (QStringList{"Size", "Kind", "Name", "Date Added"}));
    EXPECT_EQ(haptics.ticks, 1);
    auto* data = new QMimeData;
    data->setText("Name");
    // Name now sits in slot 2, so the drop lands on the dragged column itself. It ends the drag
    // and leaves the order alone.
    QDropEvent drop(sectionCentre(*header, "Name"), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &drop);
    delete data;
    EXPECT_TRUE(model->draggedColumn().isEmpty());
    EXPECT_EQ(view->listModel()->headerData(2, Qt::Horizontal).toString(), "Name");
    // The id in the settings and the visible title differ: "Date Added" is shown as "Date
    // Modified".
    EXPECT_EQ(view->listModel()->headerData(3, Qt::Horizontal).toString(), "Date Modified");
}

TEST_F(ExplorerViews, ARenamingRowShowsTheFieldTheWindowHandsIn) {
    auto view = shownList();
    QList<TreeFileNode*> made;
    // The factory reads the draft at the moment it is called, and the editor belongs to the parent
    // it is given.
    view->rowDelegate()->setRenameEditorFactory([&](const TreeFileNodePtr& node, double, QWidget* parent) {
        made.append(node.get());
        return new QLineEdit(node->renameDraft(), parent);
    });
    const TreeFileNodePtr node = model->visibleNodesList().at(3);
    // The draft has to be set before the renaming flag, because raising the flag creates the
    // editor at once; no event loop runs before the check below.
    node->setRenameDraft(node->fileName());
    node->setIsRenaming(true);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first(), node.get());
    EXPECT_TRUE(view->isPersistentEditorOpen(view->listModel()->index(3, 0)));
    // A click on the renaming row does nothing; a click elsewhere commits the rename first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(*view, 3, 1));
    // The click landed in column 1, beside the editor in column 0, and still did not focus the
    // node.
    EXPECT_NE(model->focusedURL(), node->url());
    node->setIsRenaming(false);
    EXPECT_FALSE(view->isPersistentEditorOpen(view->listModel()->index(3, 0)));
}

TEST_F(ExplorerViews, IconGridSelectsTheClickedTileAloneWhateverTheModifiers) {
    ExplorerIconGrid grid(*model);
    quietPictures(grid.listModel());
    grid.resize(600, 500);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QAbstractItemModelTester tester(grid.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(grid.listModel()->rowCount(), 10);
    EXPECT_EQ(grid.listModel()->columnCount(), 1);
    EXPECT_EQ(grid.gridSize().height(), 96 + 18);

    const QStringList rows = grid.listModel()->visiblePaths();
    // Two tiles are selected beforehand, so a toggling Control click would leave three. The
    // expected result is tile 4 alone.
    model->setSelectedNodeURLs({rows[0], rows[1]});
    const QPoint tile = grid.visualRect(grid.listModel()->index(4, 0)).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, tile);
    EXPECT_EQ(model->selectedNodeURLs(), (QSet<QString>{rows[0], rows[1]})); // not before the release
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, tile);
    EXPECT_EQ(model->selectedNodeURLs(), QSet<QString>{rows[4]});
    EXPECT_EQ(model->focusedURL(), rows[4]);
    EXPECT_FALSE(grid.grab().isNull());
}
