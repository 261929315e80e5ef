#pragma once

#include <QString>
#include <QUuid>

namespace kelvane {

// The identifier as stored and used in file names: 36 characters, upper-case hexadecimal.
QString canonicalIdString(const QUuid& id);

} // namespace kelvane
