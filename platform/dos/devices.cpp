// DOS's character devices. NUL and CON are real: the host's null device and the
// console. Nothing is attached to the printer, serial and clock devices, so they
// answer as DOS answered for a device that is not ready, and no name of theirs
// ever becomes a file.
#include <fcntl.h>
#include <unistd.h>

#include "dos.h"
#include "dos_internal.h"

static int DeviceFault(int* pnError, int nErr) {
    if (pnError) *pnError = nErr;
    return -1;
}

int DosDevice(const char* szPath, int* pnError) {
    return dos::DeviceAt(szPath, pnError);
}

const char* DosDeviceName(int nDevice) {
    return dos::DeviceName(nDevice);
}

int DosDeviceWrite(int nDevice, const char* pb, int cb, int* pnError) {
    if (nDevice == DOSDEV_NUL) return cb;
    if (nDevice == DOSDEV_CON) return DosWriteOutput(pb, cb) == 0 ? cb : DeviceFault(pnError, 29);
    return DeviceFault(pnError, 29);
}

int DosDeviceRead(int nDevice, char* pb, int cb, int* pnError) {
    if (nDevice == DOSDEV_NUL) return 0;
    if (nDevice == DOSDEV_CON) return DosReadConsole(pb, cb);
    return DeviceFault(pnError, 30);
}

namespace dos {

int OpenDeviceDescriptor(int nDevice, bool fWrite, int* pnError) {
    if (nDevice == DOSDEV_NUL) {
        int fd = open("/dev/null", (fWrite ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        return fd >= 0 ? fd : DeviceFault(pnError, fWrite ? 29 : 30);
    }
    if (nDevice == DOSDEV_CON) {
        DosFlush();
        int fd = fcntl(fWrite ? 1 : 0, F_DUPFD_CLOEXEC, 3);
        return fd >= 0 ? fd : DeviceFault(pnError, fWrite ? 29 : 30);
    }
    return DeviceFault(pnError, fWrite ? 29 : 30);
}

}  // namespace dos
