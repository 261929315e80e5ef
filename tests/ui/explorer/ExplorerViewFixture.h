#pragma once

#include "core/explorer/ExplorerFixture.h"
#include "core/explorer/thumbnails/QuickLookPreviewService.h"
#include "ui/explorer/frame/DelayedStep.h"
#include "ui/explorer/frame/FileExplorerView.h"

#include <QApplication>
#include <QTest>

namespace kelvane::test {

// Delayed steps that run only when the test moves time on.
class FakeStepScheduler {
public:
    StepScheduler scheduler() {
        // The returned function keeps a pointer to this object, so the scheduler must outlive
        // whatever it is given to.
        return [this](int ms, std::function<void()> fn) -> std::unique_ptr<DelayedStep> {
            auto record = std::make_shared<Record>(Record{m_now + ms, std::move(fn), false});
            m_records.append(record);
            return std::make_unique<Step>(record);
        };
    }
    // Runs due steps in order of time; equal times keep the order they were added. The search
    // starts over after each step because a step may schedule another. With advance(200), a step
    // due at 100 that asks for 50 more has its follow-up run at 150 in the same call.
    void advance(int ms) {
        const int until = m_now + ms;
        while (true) {
            std::shared_ptr<Record> next;
            for (const auto& r : m_records) {
                if (!r->done && r->due <= until && (!next || r->due < next->due))
                    next = r;
            }
            if (!next)
                break;
            m_now = next->due;
            // Marked before the call, so a step that itself advances time can't run twice.
            next->done = true;
            next->fn();
        }
        m_now = until;
    }

private:
    struct Record {
        int due;
        std::function<void()> fn;
        bool done;
    };
    struct Step final : DelayedStep {
        explicit Step(std::shared_ptr<Record> r) : record(std::move(r)) {}
        // Dropping the handle cancels the step, so the owner must keep it for as long as the step
        // should still run.
        ~Step() override { record->done = true; }
        void cancel() override { record->done = true; }
        std::shared_ptr<Record> record;
    };
    int m_now = 0;
    QList<std::shared_ptr<Record>> m_records;
};

// A preview window that is only a visibility flag.
class FakePreview final : public QuickLookPreviewService {
public:
    bool isShowing() const override { return showing; }
    // An empty path hides the preview even if it was hidden already; any other path flips it.
    void togglePreview(const QString& url) override { showing = !url.isEmpty() && !showing; }
    void updatePreview(const QString&) override { showing = true; }
    void hide() override { showing = false; }
    bool showing = false;
};

// The explorer window's root over a model of the fixture's home folder.
class ExplorerViewFixture : public ExplorerFixture {
protected:
    std::unique_ptr<FinderExplorerViewModel> model = modelAt(root);

    std::unique_ptr<FileExplorerView> makeView() {
        auto view = std::make_unique<FileExplorerView>(*model, settings, folders);
        view->resize(1000, 640);
        return view;
    }
    // Keyboard focus needs an active window, so this waits until the window is exposed and then
    // lets pending events settle.
    static void showActive(QWidget* widget) {
        widget->show();
        widget->activateWindow();
        QApplication::setActiveWindow(widget);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
        QApplication::processEvents();
    }
};

} // namespace kelvane::test
