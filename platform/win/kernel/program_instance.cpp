// The program's instance: one handle per process. GetInstanceData answers for
// this one itself and hands any other to the reader the user layer installs,
// which reaches the running program that owns it.
#include "handles.h"
#include "kernel_internal.h"

namespace {

struct Instance {};

// ---- Module state ----------------------------------------------------------
win::HandleTable<Instance> gInstances(win::HandleKind::Instance);
uintptr_t gProgramInstance = 0;  // handle value of this process's instance; 0 until first use
int (*gRemoteReader)(HINSTANCE, BYTE*, int) = nullptr;  // reaches other programs' instances

}  // namespace

int GetInstanceData(HINSTANCE hInstance, BYTE* pData, int cb) {
    if (!pData || cb <= 0) return 0;
    if (!win::IsLiveInstance(hInstance)) return gRemoteReader ? gRemoteReader(hInstance, pData, cb) : 0;
    // The source is this instance's own data at the same address: nothing to move.
    return cb;
}

namespace win {

void SetRemoteInstanceReader(int (*reader)(HINSTANCE, BYTE*, int)) { gRemoteReader = reader; }

HINSTANCE ProgramInstance() {
    if (!gInstances.Get(gProgramInstance)) gProgramInstance = gInstances.Add(std::make_unique<Instance>());
    return MakeHandle<HINSTANCE>(gProgramInstance);
}

bool IsLiveInstance(HINSTANCE h) {
    return HandleValue(h) == gProgramInstance && gInstances.Get(gProgramInstance) != nullptr;
}

void ResetInstances() {
    gInstances.Clear();
    gProgramInstance = 0;
}

}  // namespace win
