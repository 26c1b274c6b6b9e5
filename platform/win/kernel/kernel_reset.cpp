// One reset for the whole kernel module, so tests start from a clean layer.
#include "kernel_internal.h"

namespace win {

void ResetKernel() {
    ResetMemoryBlocks();
    ResetResources();
    ResetInstances();
    ResetFileFolders();
    EndFileWatches();
}

}  // namespace win
