#pragma once

#include <QString>

#include <cstdio>

namespace kelvane {

// Failures the user is not told about are written to standard output, one line each.
inline void printLine(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace kelvane
