/*
 * Lets tests drive a PDFEditorViewModel over the real PDF service, with its panels answered by
 * preset values. A test writes source files into the fixture's folder, loads or inserts them, and
 * the helpers turn the event loop until the model has caught up. The result is then read back as
 * page ids or as a compact text layout. The prompts object keeps what the editor asked, so the
 * questions can be checked as well.
 */
#pragma once

#include "core/explorer/pdf/PdfDocuments.h"
#include "core/explorer/pdf/RUDEderarService.h"
#include "core/pdfeditor/PDFEditorViewModel.h"
#include "platform/FileOps.h"
#include "support/FakeHaptics.h"
#include "support/PdfFixtures.h"
#include "support/TempHome.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvane::test {

// Answers the editor's panels from queued answers.
class ScriptedPrompts final : public PDFEditorPrompts {
public:
    QStringList chooseFiles(const QString& title) override {
        titles.append(title);
        return files;
    }
    QString chooseSaveFile(const QString& title, const QString& proposedPath) override {
        titles.append(title);
        proposals.append(proposedPath);
        return saveTo;
    }
    bool confirmReplace(const QString& path) override {
        replaceQuestions.append(path);
        return replace;
    }

    // Each answer is given again on every call until the test changes it. Left unset, the choosers
    // return an empty list and an empty path, while replacing is agreed to.
    QStringList files;
    QString saveTo;
    bool replace = true;
    QStringList replaceQuestions;
    QStringList titles;
    QStringList proposals;
};

// A document over the real PDF service in a fresh folder.
class PDFEditorFixture : public ::testing::Test {
protected:
    // The model gets a pointer to `prompts`, which is declared before it and therefore outlives
    // it.
    PDFEditorFixture() : service(FileOps::system()) { model.setPrompts(&prompts); }

    QString textPdf(const QString& name, const QStringList& pages) {
        return writeTextPdf(folder + QLatin1Char('/') + name, pages);
    }
    // A one-page PDF of the given size in points.
    QString sizedPdf(const QString& name, QSize points) {
        return writeFile(folder + QLatin1Char('/') + name, drawOnePagePdf(points, [](QPainter&) {}));
    }
    QString png(const QString& name, QSize size = QSize(40, 20)) {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it has to be filled before saving.
        image.fill(Qt::blue);
        const QString path = folder + QLatin1Char('/') + name;
        image.save(path);
        return path;
    }

    // Loads and waits until the pages are applied.
    void load(const QStringList& paths, bool replace = true) {
        QSignalSpy applied(&model, &PDFEditorViewModel::pagesChanged);
        model.loadFiles(paths, replace);
        // Waits on the loading state, so a load that changes no pages ends as well. A failed
        // ASSERT leaves only this helper; the calling test carries on unless it checks for the
        // failure.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isLoading(); }, 10000));
        QCoreApplication::processEvents();
    }
    void insert(const QStringList& paths, std::optional<int> index) {
        QSignalSpy applied(&model, &PDFEditorViewModel::pagesChanged);
        model.insertFiles(paths, index);
        // `wait` sees only signals that come after it starts, so this relies on the pages being
        // applied from the event loop, not inside `insertFiles`.
        ASSERT_TRUE(applied.wait(10000));
    }
    QList<QUuid> ids() const {
        QList<QUuid> result;
        for (const PDFEditorPageItem& page : model.pages())
            result.append(page.id);
        return result;
    }
    // "name:page" per tile, "-" marking removed ones.
    QStringList layout() const {
        // Page 2 of a source labelled "a" reads "a:2", or "-a:2" once removed; a page without an
        // original number shows its label alone.
        QStringList result;
        for (const PDFEditorPageItem& page : model.pages())
            result.append((page.isIncluded ? QString() : QStringLiteral("-")) + page.sourceLabel +
                          (page.originalPageNumber
                               ? QLatin1Char(':') + QString::number(*page.originalPageNumber)
                               : QString()));
        return result;
    }
    // Counts by undoing everything and then redoing as many steps, so the document ends where it
    // was. The steps really run: signal spies and counters read afterwards may include them.
    int undoDepth() {
        int depth = 0;
        while (model.canUndo()) {
            model.undo();
            ++depth;
        }
        for (int i = 0; i < depth; ++i)
            model.redo();
        return depth;
    }

    // Members are built in this order. `model` stays last because it takes the service, the
    // haptics and a callback that raises `refreshes`.
    const QString folder = makeTempFolder(QStringLiteral("pdfeditor"));
    RUDEderarService service;
    FakeHaptics haptics;
    ScriptedPrompts prompts;
    int refreshes = 0;
    PDFEditorViewModel model{{service, haptics, [this] { ++refreshes; }}};
};

} // namespace kelvane::test
