// The program's instance: one handle per process. GetInstanceData answers for
// this one itself and hands any other to the reader the user layer installs,
// which reaches the running program that owns it.
#include <sys/stat.h>

#include <string>

#include "../handles.h"
#include "kernel_internal.h"

namespace {

struct Instance {};

// ---- Module state ----------------------------------------------------------
win::HandleTable<Instance> gInstances(win::HandleKind::Instance);
uintptr_t gProgramInstance = 0;  // handle value of this process's instance; 0 until first use
int (*gRemoteReader)(HINSTANCE, BYTE*, int) = nullptr;  // reaches other programs' instances
bool (*gRemoteFileTester)(HINSTANCE, uint64_t, uint64_t) = nullptr;  // asks them about their file
const BYTE* gSharedData = nullptr;  // the block other programs may read (ShareInstanceData)
int gSharedSize = 0;                // its bytes; 0 for none
std::string gInstanceFile;          // the full path of the file this instance shows; "" for none

bool Identity(LPCSTR path, struct stat* st) { return path && *path && stat(path, st) == 0; }

}  // namespace

int GetInstanceData(HINSTANCE hInstance, BYTE* pData, int cb) {
    if (!pData || cb <= 0) return 0;
    if (!win::IsLiveInstance(hInstance)) return gRemoteReader ? gRemoteReader(hInstance, pData, cb) : 0;
    // The source is this instance's own data at the same address: nothing to move.
    return cb;
}

void ShareInstanceData(const BYTE* pData, int cb) {
    gSharedData = cb > 0 ? pData : nullptr;
    gSharedSize = pData && cb > 0 ? cb : 0;
}

void SetInstanceFile(LPCSTR lpPathName) { gInstanceFile = lpPathName ? lpPathName : ""; }

BOOL IsInstanceFile(HINSTANCE hInstance, LPCSTR lpPathName) {
    struct stat st{};
    if (!Identity(lpPathName, &st)) return FALSE;
    if (win::IsLiveInstance(hInstance)) return win::ShowsFile(st.st_dev, st.st_ino) ? TRUE : FALSE;
    return gRemoteFileTester && gRemoteFileTester(hInstance, st.st_dev, st.st_ino) ? TRUE : FALSE;
}

namespace win {

void SetRemoteInstanceReader(int (*reader)(HINSTANCE, BYTE*, int)) { gRemoteReader = reader; }

void SetRemoteFileTester(bool (*tester)(HINSTANCE, uint64_t, uint64_t)) { gRemoteFileTester = tester; }

int SharedInstanceData(const BYTE** pData) {
    *pData = gSharedData;
    return gSharedSize;
}

bool ShowsFile(uint64_t device, uint64_t inode) {
    // Asked each time: the file is reopened by its path, so whatever the path names now is what is shown.
    struct stat st{};
    return Identity(gInstanceFile.c_str(), &st) && st.st_dev == device && st.st_ino == inode;
}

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
    gSharedData = nullptr;
    gSharedSize = 0;
    gInstanceFile.clear();
}

}  // namespace win
