// The private registry folder's contents, for the asking side: where a
// program's socket lies and which programs have one.
#pragma once

#include <string>
#include <vector>

namespace win::instances {

std::string SocketPathFor(const std::string& folder, int pid);
// The programs other than this one with a socket in the folder, in pid order.
std::vector<int> RunningPids();

}  // namespace win::instances
