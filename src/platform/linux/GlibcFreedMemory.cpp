#include "platform/FreedMemory.h"

#include <malloc.h>

namespace kelvane {

void releaseFreedMemory() {
    // Also returns free pages from the middle of the heap, not only its top.
    malloc_trim(0);
}

} // namespace kelvane
