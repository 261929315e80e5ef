#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class QPixmap;

namespace kelvane {

// Dragging items out of the explorer's list or icon grid: a selected item takes the shown rows of
// the selection along, an unselected one goes alone. The format wheel's tracking watches the same
// files.
namespace FileDragOut {

// Receives the files of every drag that starts (the format wheel's file tracking registers here).
using Tracker = std::function<void(const QStringList& paths)>;
void setTracker(Tracker tracker);

// Starts the system drag of `files` from `source` and returns when it has ended.
void start(QWidget* source, const QStringList& files, const QPixmap& picture);

} // namespace FileDragOut

} // namespace kelvane
