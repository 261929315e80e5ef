#pragma once

#include "../../core/rack/RackFixture.h"
#include "support/FakeFrameTicker.h"
#include "ui/rackview/ClothesHangerRackView.h"
#include "ui/rackview/RackDragOut.h"
#include "ui/rackview/RackSpring.h"

namespace kelvane::test {

// A drag-out that records what it was asked to drag and finishes when the test says so.
class FakeDragOut final : public RackDragOut {
public:
    bool isDragging() const override { return dragging; }
    bool isOverActiveButtons() const override { return false; }
    void beginSystemDrag(const QList<RackPhotoItem>& items, const std::optional<RackPhotoItem>& lead,
                         Finish onFinish) override {
        dragged = items;
        leadItem = lead;
        finish = std::move(onFinish);
        ++starts;
    }
    // Ends the running drag as the real one would.
    void end(bool onBasket, double offsetX) {
        auto done = std::move(finish);
        finish = nullptr;
        if (done)
            done(onBasket, offsetX);
    }

    bool dragging = false;
    QList<RackPhotoItem> dragged;
    std::optional<RackPhotoItem> leadItem;
    Finish finish;
    int starts = 0;
};

// A rack over fakes with the rack view's services: cloths tick only when fired, springs jump.
class RackViewFixture : public RackFixture {
protected:
    void SetUp() override {
        RackFixture::SetUp();
        RackSpring::enabled = false;
        rack = makeRack();
    }
    void TearDown() override { RackSpring::enabled = true; }

    RackViewServices services() {
        RackViewServices s{*rack, *settings, dragOut, clock,
                           [this](const RackPhotoItem& item, bool markup) { previews.append({item.name, markup}); },
                           [this](const QString& path) { revealed.append(path); },
                           [this](const QString& path) { shared.append(path); }};
        s.makeTicker = [] { return std::make_unique<FakeFrameTicker>(); };
        return s;
    }

    std::unique_ptr<ClothesHangerRackView> makeView() {
        auto view = std::make_unique<ClothesHangerRackView>(services(), std::nullopt);
        view->resize(350, 200);
        return view;
    }

    std::unique_ptr<PhotoRackManager> rack;
    FakeDragOut dragOut;
    QList<QPair<QString, bool>> previews;
    QStringList revealed;
    QStringList shared;
};

} // namespace kelvane::test
