#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelvane {

class PopoverUpdater;

// The banner at the top of the card while a newer version is known: the version, up to two lines
// of release notes, and "Install" ("Installing..." and disabled while downloading). Hidden when
// there is no updater, no update or no version. Its texts are shown as they are.
class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    explicit UpdateBanner(PopoverUpdater* updater, QWidget* parent = nullptr);

    QPushButton* installButton() const { return m_install; }
    QLabel* notesLabel() const { return m_notes; }
    QLabel* titleLabel() const { return m_title; }

    // Whether the banner is due now (its visibility follows this).
    bool isDue() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    PopoverUpdater* m_updater;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_notes;
    QPushButton* m_install;
};

} // namespace kelvane
