#pragma once

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/Typography.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QVBoxLayout;

namespace kelvane {

class AppSettings;
class LiveTexts;

// One settings card: a rounded panel holding a column of rows.
class SettingsCard : public QFrame {
    Q_OBJECT
public:
    explicit SettingsCard(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    void addRow(QWidget* row);
    // A thin line between rows.
    void addDivider();
    static QFrame* divider(QWidget* parent);

private:
    QVBoxLayout* m_column;
};

// A title over a smaller grey subtitle, both translated when the interface language changes.
class SettingsLabelColumn : public QWidget {
    Q_OBJECT
public:
    SettingsLabelColumn(AppSettings& settings, const QString& title, const QString& subtitle,
                        QWidget* parent = nullptr);
    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }
    // Replaces the subtitle with text that is shown as it is.
    void setSubtitleText(const QString& text);

private:
    QLabel* m_title;
    QLabel* m_subtitle;
};

// A push button whose caption gives way to its width: drawn cut with an ellipsis where it does not
// fit, and then shown whole as its tooltip. Its text, which assistive technology reads, stays whole.
class ElidedButton : public QPushButton {
    Q_OBJECT
public:
    explicit ElidedButton(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    // The caption as drawn.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showWholeWhereCut();
};

// A drop-down list whose closed box cuts a current entry too long for it with an ellipsis and
// shows it whole as its tooltip.
class ElidedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidedComboBox(QWidget* parent = nullptr);
    // The current entry as drawn in the closed box.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showWholeWhereCut();
};

// Pane headings.
QLabel* paneHeading(const QString& text, QWidget* parent = nullptr);
// A heading in the interface language, following its changes.
QLabel* paneHeading(LiveTexts& texts, const QString& english, QWidget* parent);

} // namespace kelvane
