#pragma once

#include <QLinearGradient>

namespace kelvane {

// The accent fill: purple at the top-leading corner to red-pink at the bottom-trailing corner of
// whatever it fills (object bounding coordinates).
const QLinearGradient& purpleRedGradient();

} // namespace kelvane
