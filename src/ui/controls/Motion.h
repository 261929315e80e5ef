#pragma once

#include <QEasingCurve>

namespace kelvane::motion {

// Off in tests, so every animated change lands at once.
bool enabled();
void setEnabled(bool on);

// A spring given by its response in seconds and its damping fraction, as an easing curve and a
// duration; 0 ms while animations are off.
QEasingCurve springCurve(double dampingFraction);
int springMs(double response);

} // namespace kelvane::motion
