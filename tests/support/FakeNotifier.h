/*
 * Records authorization requests and posts, and hands `failWith` to the completion before the call
 * returns. A post is recorded even when `failWith` is set, and an empty completion is skipped.
 */
#pragma once

#include "platform/Notifier.h"

#include <QList>
#include <QPair>

namespace kelvane::test {

class FakeNotifier final : public Notifier {
public:
    void requestAuthorization(Completion done) override {
        ++authorizationRequests;
        if (done)
            done(failWith);
    }
    void post(const QString& title, const QString& body, Completion done) override {
        posted.append({title, body});
        if (done)
            done(failWith);
    }

    int authorizationRequests = 0;
    QList<QPair<QString, QString>> posted;
    QString failWith;
};

} // namespace kelvane::test
