// What putting a new file in an old one's place came to. One type from the
// shared routine (file_replace.h) up through the DOS layer's surface: its values
// have the run-time's shape (0 done, -1 failed, and the further outcomes 1 and 2),
// so the DOS surface hands it on as it is; the window layer makes its TRUE or
// FALSE of it in one place.
#pragma once

namespace common {

enum ReplaceResult : int {
    kReplaceFailed = -1,     // the old file as it was, the new one removed
    kReplaced = 0,           // the new file is in place with the old one's mode, owner and group
    kReplacedOwnerLost = 1,  // in place with the old mode, but its group (and so its owner) could not be given
    kReplacedGroupKept = 2,  // in place with the old mode and group, but its owner could not be given
};

}  // namespace common
