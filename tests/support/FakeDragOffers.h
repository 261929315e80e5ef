#pragma once

#include "platform/DragOffers.h"

#include <QPointer>

namespace kelvane::test {

class FakeDragOffers final : public DragOffers {
public:
    bool available = true;
    quint64 count = 0;
    QStringList files;
    // What a drag without files offers instead (a promise, a picture's formats).
    QStringList types;
    // False: no drop of another program is under way, so no promised file can be asked for.
    bool dropUnderWay = true;

    // A promised file asked for: the folder to write into and the answer to give.
    struct Request {
        QString folder;
        QPointer<QObject> context;
        std::function<void(const QString& file)> delivered;
    };
    QList<Request> requests;

    bool isAvailable() const override { return available; }
    quint64 changeCount() override { return count; }
    QStringList offeredFiles() override { return files; }
    QStringList offeredTypes() override { return files.isEmpty() ? types : QStringList(); }
    bool receivePromisedFile(const QMimeData&, const QString& folder, QObject* context,
                             std::function<void(const QString& file)> delivered) override {
        if (!dropUnderWay)
            return false;
        requests.append({folder, context, std::move(delivered)});
        return true;
    }

    // A program starts a drag offering `offered`.
    void offer(const QStringList& offered) {
        files = offered;
        ++count;
        emit dragOffered();
    }

    // The program of request `index` answers: with the file it wrote, or an empty string.
    void answer(qsizetype index, const QString& file) {
        const Request& request = requests.at(index);
        if (request.context)
            request.delivered(file);
    }
};

} // namespace kelvane::test
