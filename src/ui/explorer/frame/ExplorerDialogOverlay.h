#pragma once

#include <QPointer>
#include <QWidget>

namespace kelvane {

// A dim backdrop over the whole explorer window with one dialog centred on it. A click on the
// backdrop (not on the dialog) asks to close; the clicks never reach the views beneath.
class ExplorerDialogOverlay : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerDialogOverlay(QWidget* parent = nullptr);

    // Takes ownership of `dialog` (null for a bare backdrop); the previous dialog is deleted.
    void setDialog(QWidget* dialog);
    QWidget* dialog() const { return m_dialog; }

signals:
    void backdropClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeDialog();

    QPointer<QWidget> m_dialog;
};

} // namespace kelvane
