#pragma once

#include <QAbstractButton>

namespace kelvane {

// A button that is nothing but one symbol: no bezel, no text. It takes the keyboard focus like any
// button and shows the focus ring only after a keyboard move; its accessible name says what it does.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    // `color` invalid: the palette's secondary text colour.
    SymbolButton(const QString& symbol, int size, const QString& accessibleName, QWidget* parent = nullptr,
                 const QColor& color = {});

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_symbol;
    int m_size;
    QColor m_color;
};

} // namespace kelvane
