/*
 * Resolves a link's target purely as text, step by step from the folder that holds the link, and
 * refuses it at the first step that climbs above the root or goes on through a known link.
 */
#include "platform/ArchiveExtract.h"

#include <QStringList>

namespace kelvane {

bool linkStaysInside(const QString& entryPath, const QString& target, const QSet<QString>& links) {
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    QStringList parts = entryPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        parts.removeLast(); // the link's own folder
    const QStringList steps = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            // Already at the root: for a link at a/b, the target ../x gives x, but ../../x ends
            // here.
            if (parts.isEmpty())
                return false;
            parts.removeLast();
            continue;
        }
        parts.append(step);
        if (i + 1 < steps.size() && links.contains(parts.join(QLatin1Char('/'))))
            return false;
    }
    return true;
}

} // namespace kelvane
