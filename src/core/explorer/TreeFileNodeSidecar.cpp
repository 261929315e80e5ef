#include "core/explorer/TreeFileNode.h"

namespace kelvane {

// Media files are matched with their Takeout sidecars by the Takeout restore service, which
// fills hasMatchedJSON and matchedJSONDate; until it is present no node has a sidecar.
void TreeFileNode::checkGooglePhotosPair() {}

} // namespace kelvane
