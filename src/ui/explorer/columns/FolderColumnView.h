#pragma once

#include <QWidget>

class QLabel;
class QListView;

namespace kelvane {

class AppSettings;
class FolderColumnModel;

// One folder column of the column browser: the folder's name over its items. It reports what the
// user does with a row; the browser decides what that means.
class FolderColumnView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 220;

    FolderColumnView(FolderColumnModel* model, AppSettings& settings, bool isCurrent, QWidget* parent = nullptr);

    FolderColumnModel* model() const { return m_model; }
    QListView* list() const { return m_list; }
    // Names the column after its folder.
    void setTitle(const QString& title);
    QString title() const;

signals:
    // A click, or the keyboard moving onto a row (`byKeyboard`: only focus and select then).
    void rowChosen(const QString& path, bool browsable, bool byKeyboard);
    // A double click or Return: opens a file, enters a folder.
    void rowOpened(const QString& path, bool browsable);
    // Left arrow: back to the parent folder.
    void leaveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FolderColumnModel* m_model;
    bool m_isCurrent;
    QLabel* m_title = nullptr;
    QListView* m_list = nullptr;
};

} // namespace kelvane
