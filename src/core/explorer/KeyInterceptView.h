#pragma once

namespace kelvane {

// The explorer window's invisible view that takes the explorer's keys, as the model sees it:
// the model gives it the keyboard back after inline editing. The window implements it on a
// QObject and registers it with FinderExplorerViewModel::setKeyInterceptView, which holds it
// weakly through that object.
class KeyInterceptView {
public:
    virtual ~KeyInterceptView() = default;

    virtual bool isInWindow() const = 0;
    virtual void makeFirstResponder() = 0;
};

} // namespace kelvane
