#pragma once

#include "core/conversion/FormatWheelState.h"

namespace kelvane {

// A slice of the format wheel is one target of the conversion table: its extension or action word
// ("copy"), its English label and the name of its symbol.
using WheelSlice = FormatWheelOption;
using WheelSlices = FormatWheelOptions;

} // namespace kelvane
