#pragma once

#include <QAbstractButton>

namespace kelvane {

// One clickable row of the popover's cards: a symbol, a one-line text and, on the right, an
// optional symbol or widget, on a rounded fill. The whole rectangle is the hit area; Space or
// Return clicks it from the keyboard. The text is shown as it is (never read as markup).
class ToolRow : public QAbstractButton {
    Q_OBJECT
public:
    // prominent: white on the accent gradient; plain: text colour on a faint fill; success: white
    // on green.
    enum class Look { prominent, plain, success };

    struct Style {
        Look look = Look::plain;
        int height = 34;
        double fontSize = 12;
        QFont::Weight weight = QFont::Medium;
        double iconSize = 12;
        double radius = 12;
        int padding = 10;
        int spacing = 8;
        bool centred = false; // symbol and text centred as one group
    };

    explicit ToolRow(const Style& style, QWidget* parent = nullptr);

    void setStyle(const Style& style);
    const Style& style() const { return m_style; }
    void setSymbol(const QString& symbol);
    void setTrailingSymbol(const QString& symbol);
    // A control at the right end (the row's text stops before it); the row takes ownership.
    void setTrailingWidget(QWidget* widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTrailingWidget();
    QColor contentColor() const;

    Style m_style;
    QString m_symbol;
    QString m_trailingSymbol;
    QWidget* m_trailingWidget = nullptr;
};

} // namespace kelvane
