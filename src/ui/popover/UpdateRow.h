#pragma once

#include "ui/popover/ToolRow.h"

class QPushButton;

namespace kelvane {

class PopoverUpdater;

// The quick tools' update row: the updater's status text (or "Check for Updates (v<running>)"),
// and "Update" ("Installing..." while downloading) while a newer version is known. A click on the
// row installs a known update and otherwise starts a check that reports its result.
class UpdateRow : public ToolRow {
    Q_OBJECT
public:
    explicit UpdateRow(PopoverUpdater& updater, QWidget* parent = nullptr);

    QPushButton* updateButton() const { return m_button; }

private:
    void sync();

    PopoverUpdater& m_updater;
    QPushButton* m_button;
};

} // namespace kelvane
