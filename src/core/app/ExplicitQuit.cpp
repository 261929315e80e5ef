/*
 * Keeps one process-wide flag telling a chosen Quit from other quit requests.
 */
#include "core/app/ExplicitQuit.h"

#include <QCoreApplication>

#include <atomic>

namespace kelvane {

namespace {
std::atomic<bool> g_explicitQuit{false};
}

bool isExplicitQuit() {
    return g_explicitQuit.load();
}

void requestExplicitQuit() {
    // Set before quit(), so whoever handles that request already reads true.
    g_explicitQuit.store(true);
    QCoreApplication::quit();
}

} // namespace kelvane
