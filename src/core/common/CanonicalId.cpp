/*
 * Drops the braces and upper-cases the lower-case digits QUuid writes.
 */
#include "core/common/CanonicalId.h"

namespace kelvane {

QString canonicalIdString(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace kelvane
