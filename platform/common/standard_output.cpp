#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace common {

bool FinishStandardOutput(const char* lpszProgram) {
    errno = 0;
    bool fFlushed = std::fflush(stdout) == 0;
    int nError = errno;
    if (fFlushed && !std::ferror(stdout)) return true;
    // A write that failed before this flush left no reason behind that is still its own.
    if (!fFlushed && nError != 0)
        std::fprintf(stderr, "%s: write error: %s\n", lpszProgram, std::strerror(nError));
    else
        std::fprintf(stderr, "%s: write error\n", lpszProgram);
    return false;
}

}  // namespace common
