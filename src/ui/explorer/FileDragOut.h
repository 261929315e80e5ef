#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class QPixmap;

namespace kelvane {

// Dragging an item out of the explorer's list or icon grid. The drag carries the item's own file
// only; the files the format wheel's tracking watches are the selection when the item is in it.
namespace FileDragOut {

// Receives the files of every drag that starts (the format wheel's file tracking registers here).
using Tracker = std::function<void(const QStringList& paths)>;
void setTracker(Tracker tracker);

// Starts the system drag of `path` from `source` and returns when it has ended.
void start(QWidget* source, const QString& path, const QSet<QString>& selection, const QPixmap& picture);

} // namespace FileDragOut

} // namespace kelvane
