#pragma once

#include "core/rack/RackPhotoItem.h"

#include <QWidget>

class QToolButton;

namespace kelvane {

// The small dark capsule beside the hanger under the pointer: pin, quick markup (not for text
// clips) and basket. Reports what the user asks for; the hanger row acts on it.
class ActiveItemButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ActiveItemButtonBar(QWidget* parent = nullptr);

    void setItem(const RackPhotoItem& item);
    const RackPhotoItem& item() const { return m_item; }

    QToolButton* pinButton() const { return m_pin; }
    QToolButton* markupButton() const { return m_markup; }
    QToolButton* basketButton() const { return m_basket; }

signals:
    void pinRequested();
    void markupRequested();
    void basketRequested();
    void hoverChanged(bool hovering);
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QToolButton* m_pin;
    QToolButton* m_markup;
    QToolButton* m_basket;
    RackPhotoItem m_item;
};

} // namespace kelvane
