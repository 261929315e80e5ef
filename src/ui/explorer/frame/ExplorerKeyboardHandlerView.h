#pragma once

#include "core/explorer/model/KeyInterceptView.h"

#include <QPointer>
#include <QWidget>

namespace kelvane {

class FinderExplorerViewModel;

// The explorer window's invisible, zero-sized key interceptor. While it holds the keyboard it
// hands the explorer's navigation and command keys to the model, closes a visible preview on
// Escape, and passes every other key on to the window. Without a model every key passes on.
class ExplorerKeyboardHandlerView : public QWidget, public KeyInterceptView {
    Q_OBJECT
public:
    explicit ExplorerKeyboardHandlerView(FinderExplorerViewModel* model, QWidget* parent = nullptr);

    void setModel(FinderExplorerViewModel* model);

    bool isInWindow() const override;
    void makeFirstResponder() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<FinderExplorerViewModel> m_model;
    bool m_tookInitialFocus = false;
};

} // namespace kelvane
