/*
 * Records what is asked of AppPresence, in order and with repeats: the policies set and the
 * windows activated; policy() answers with the latest one set.
 */
#pragma once

#include "platform/AppPresence.h"

#include <QList>

namespace kelvane::test {

class FakeAppPresence final : public AppPresence {
public:
    Policy policy() const override { return current; }
    void setPolicy(Policy policy) override {
        current = policy;
        changes.append(policy);
    }
    void activate(QWindow* window) override { activated.append(window); }

    Policy current = Policy::regular;
    QList<Policy> changes;
    QList<QWindow*> activated;
};

} // namespace kelvane::test
