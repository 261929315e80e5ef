#pragma once

#include <QWidget>

class QLabel;
class QListView;

namespace kelvane {

class AppSettings;
class FolderColumnModel;

// One folder column of the column browser: the folder's name over its items. It reports what the
// pointer does with a row; the browser decides what that means. It takes no keyboard: the
// explorer's key interceptor keeps it and the keys act on the explorer model.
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
    // A click on a row.
    void rowChosen(const QString& path, bool browsable);
    // A double click: opens a file, enters a folder.
    void rowOpened(const QString& path, bool browsable);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FolderColumnModel* m_model;
    bool m_isCurrent;
    QLabel* m_title = nullptr;
    QListView* m_list = nullptr;
};

} // namespace kelvane
