// Path prompts, CONFIRM tests, DOS lines and MERGE sections are not carried out by
// this build yet: each ends the run with a plain line rather than doing half a job.
#include "actions.h"
#include "dos.h"

static int16_t NotYet(const char* szWhat) {
    DosPrint("ERROR: ");
    DosPrint(szWhat);
    DosPrint(" LINES ARE NOT SUPPORTED BY THIS INSTALLER\n");
    return 0;
}

int16_t AskPath() { return NotYet("PATH PROMPT"); }
int16_t RunSpaceTest() { return NotYet("FREE SPACE TEST"); }
int16_t RunExistenceTest() { return NotYet("EXISTENCE TEST"); }
int16_t RunDosLine() { return NotYet("DOS SECTION"); }
int16_t MergeWinIni() { return NotYet("MERGE SECTION"); }
void ResetActions() {}
