#include "core/explorer/metadata/TakeoutFixer.h"
#include "core/explorer/tree/TreeFileNode.h"

namespace kelvane {

// Marks media files that have a Takeout sidecar beside them. The lookup runs on the serial
// check queue; the node is held weakly and only updated while it still shows the same item.
void TreeFileNode::checkGooglePhotosPair() {
    if (m_isDirectory || m_isPackage || !GooglePhotosTakeoutService::isMediaExtension(m_ext))
        return;
    const std::weak_ptr<TreeFileNode> weak = weak_from_this();
    const QString url = m_url;
    checkTakeoutPairInBackground(url, weak, [weak, url](const TakeoutMatchResult& match) {
        const TreeFileNodePtr node = weak.lock();
        if (!node || node->url() != url)
            return;
        node->setHasMatchedJSON(true);
        node->setMatchedJSONDate(match.takenDate);
    });
}

} // namespace kelvane
