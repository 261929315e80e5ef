#pragma once

#include <QObject>
#include <QStringList>

namespace kelvane {

// Drags between programs as the desktop announces them: a program that starts a drag takes the
// drag selection, and the files it offers can be asked for while the drag lasts.
class DragOffers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DragOffers() override = default;

    // False where drags of other programs cannot be seen (Wayland, offscreen).
    virtual bool isAvailable() const = 0;
    // Rises by one each time a program, this one included, starts offering a drag.
    virtual quint64 changeCount() = 0;
    // The local files the current drag offers as a URI list, once its owner has answered (ask
    // again on a later poll); empty until then or when it offers none. Remote URIs are left out.
    virtual QStringList offeredFiles() = 0;

    static DragOffers& system();

signals:
    // A program started offering a drag.
    void dragOffered();
};

} // namespace kelvane
