#pragma once

#include <QString>

namespace kelvane {

class ItemFacts;

// The gallery's summary line of one item: its kind, " • " and its size. A folder's size is the
// one summed in the background ("--" until then); an item that cannot be read is "File • Zero
// bytes".
QString galleryMetadataString(const ItemFacts& facts, const QString& path);

} // namespace kelvane
