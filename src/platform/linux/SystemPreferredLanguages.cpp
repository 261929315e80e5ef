/*
 * Hands out one shared object that asks Qt for the system locale's interface languages on each
 * call, keeping Qt's order.
 */
#include "platform/PreferredLanguages.h"

#include <QLocale>

namespace kelvane {

namespace {
class SystemPreferredLanguages final : public PreferredLanguages {
public:
    QStringList languages() const override { return QLocale::system().uiLanguages(); }
};
} // namespace

PreferredLanguages& PreferredLanguages::system() {
    static SystemPreferredLanguages languages;
    return languages;
}

} // namespace kelvane
