#pragma once

#include <QObject>

class QMimeData;

namespace kelvane {

class PhotoRackManager;

// The rack box's drop target: whether an accepted drag hovers over the box, and how a drop is
// handed to the rack (which decides what it takes).
class RackDropState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTargeted READ isTargeted NOTIFY isTargetedChanged)
public:
    explicit RackDropState(QObject* parent = nullptr) : QObject(parent) {}

    bool isTargeted() const { return m_isTargeted; }
    void setTargeted(bool targeted);

    // Whether a drag carrying `data` is one the box takes.
    static bool accepts(const PhotoRackManager& rack, const QMimeData& data);
    // Hands the drop to the rack; false (and nothing loaded) while a rack item is being dragged
    // out or when the drop carries neither an existing file nor an image.
    static bool performDrop(PhotoRackManager& rack, const QMimeData& data, bool isDraggingOut);

signals:
    void isTargetedChanged();

private:
    bool m_isTargeted = false;
};

} // namespace kelvane
