#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace kelvane {

// The explorer's one-line status bar: the home volume's used and total space, the shown folder as
// clickable crumbs, the model's status message and the item or selection count. It keeps no
// state of its own: the owner sets its texts and handles crumbClicked.
class ExplorerStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerStatusBar(QWidget* parent = nullptr);

    // An empty text hides the disk group.
    void setDiskText(const QString& text);
    void setFolder(const QString& folderPath);
    void setStatusMessage(const QString& message);
    void setCountText(const QString& text);

    QString diskText() const;
    QString countText() const;
    QString statusMessage() const;
    const QStringList& crumbs() const { return m_crumbs; }

signals:
    // The folder of the clicked crumb.
    void crumbClicked(const QString& folderPath);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_diskGroup = nullptr;
    QLabel* m_disk = nullptr;
    QWidget* m_crumbBox = nullptr;
    QHBoxLayout* m_crumbLayout = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_count = nullptr;
    QStringList m_crumbs;
};

} // namespace kelvane
