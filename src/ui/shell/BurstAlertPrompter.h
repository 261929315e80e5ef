#pragma once

#include "core/triage/BurstPrompter.h"

namespace kelvane {

// Asks the burst question in a modal warning dialog in front of every window.
class BurstAlertPrompter final : public BurstPrompter {
public:
    bool askMoveAndRenameAll() override;
};

} // namespace kelvane
