#pragma once

#include "core/settings/AppLanguage.h"

#include <QWidget>

class QLabel;

namespace kelvane {

class ToolRow;

// One filing of the activity list: its category badge, the file name (shortened in the middle)
// and summary as plain text, and "Undo" while it can be undone, or "Undone" once it was.
class ActivityRow : public QWidget {
    Q_OBJECT
public:
    ActivityRow(const QString& fileName, const QString& summary, const QString& symbol, bool canUndo,
                bool isUndone, AppLanguage language, QWidget* parent = nullptr);

    ToolRow* undoButton() const { return m_undo; }
    QLabel* undoneLabel() const { return m_undone; }
    QString fileName() const { return m_fileName; }

signals:
    void undoRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fileName;
    QString m_summary;
    QString m_symbol;
    QLabel* m_name;
    QLabel* m_detail;
    ToolRow* m_undo = nullptr;
    QLabel* m_undone = nullptr;
};

} // namespace kelvane
