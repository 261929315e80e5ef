#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QMenuBar;
class QWidget;

namespace kelvane {

class MainMenuActionHandler;

// The explorer window's menu bar, declared once as a table of entries. Ctrl stands for Command,
// Alt for Option, Ctrl+Alt for Command+Control. Shortcuts are window shortcuts: a focused text
// field keeps the editing keys (copy, paste, undo, select all, Ctrl+Backspace, Return).
namespace MainMenuBuilder {

struct Entry {
    QString menu = {};  // top-level title
    QString title = {}; // empty for a separator
    QKeySequence shortcut = {};
    std::function<void()> action = nullptr; // none: shown disabled
    bool shortcutShownOnly = false;          // the window handles the key itself (plain Return)
    QString submenu = {};                    // entries of one submenu share its title
    std::function<bool()> enabled = nullptr;  // asked again each time its menu opens; none: always
};

// Every entry of the explorer's menu bar in order.
QList<Entry> explorerEntries(MainMenuActionHandler& handler, QWidget* window);
// The PDF editor's bar: every entry but Edit's Undo and Redo, whose keys are the editor's own.
QList<Entry> pdfEditorEntries(MainMenuActionHandler& handler, QWidget* window);

QMenuBar* build(const QList<Entry>& entries, QWidget* window);

} // namespace MainMenuBuilder

} // namespace kelvane
