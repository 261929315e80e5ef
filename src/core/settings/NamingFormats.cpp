/*
 * Gives each rename date pattern a menu title with a sample date. Titles are separate from the raw
 * values kept in the user defaults, so rewording one leaves stored choices intact.
 */
#include "core/settings/NamingFormats.h"

namespace kelvane {

QString displayTitle(PowerRenameDateFormat format) {
    switch (format) {
    case PowerRenameDateFormat::isoDate:
        return QStringLiteral("YYYY-MM-DD (e.g. 2026-11-11)");
    case PowerRenameDateFormat::compactDate:
        return QStringLiteral("YYYYMMDD (e.g. 20261111)");
    case PowerRenameDateFormat::dateAndTime:
        return QStringLiteral("YYYY-MM-DD_HH-mm-ss (e.g. 2026-11-11_17-30-00)");
    case PowerRenameDateFormat::dayMonthYear:
        return QStringLiteral("DD-MM-YYYY (e.g. 11-11-2026)");
    case PowerRenameDateFormat::yearOnly:
        return QStringLiteral("YYYY (e.g. 2026)");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace kelvane
