#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;

namespace kelvane {

// Drags between programs as the desktop announces them: a program that starts a drag takes the
// drag selection, and the files it offers can be asked for while the drag lasts. Some programs
// (archive managers, mail programs) offer a file they write only once it is dropped: the drop
// names a place, and the program writes the file there.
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
    // The types the current drag offers (a promised file, a picture's formats), asked only once
    // it has turned out to offer no files; empty until its owner has answered (ask again on a
    // later poll).
    virtual QStringList offeredTypes() = 0;

    // During the drop of another program's drag that promises a file (`data`): asks that program
    // to write the file into `folder` under the name it suggests, made a bare file name; one that
    // cannot write there gives the file's bytes instead when the drag offers them. `delivered`
    // runs later on the main thread while `context` lives, with the path written, or an empty
    // string when the program failed or did not answer. False, and no call, when no such drop is
    // under way.
    virtual bool receivePromisedFile(const QMimeData& data, const QString& folder, QObject* context,
                                     std::function<void(const QString& file)> delivered) = 0;

    // How dragged data names a file promise.
    static QString promiseType() { return QStringLiteral("XdndDirectSave0"); }
    static bool isFilePromise(const QMimeData& data);

    static DragOffers& system();

signals:
    // A program started offering a drag.
    void dragOffered();
};

// The name another program suggests for a promised file, as a bare file name: one that is empty,
// holds a slash or a NUL, is "." or "..", or is too long for a file name gives "Dropped File".
QString promisedFileName(const QString& suggested);

} // namespace kelvane
