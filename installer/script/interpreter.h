// The interpreter: runs the sections of the loaded script, asks the questions,
// follows the jumps, and prints the installer's boxed messages. Results follow
// the installer's one rule (script.h).
#pragma once

#include <cstdint>

#include "script.h"

extern int16_t iSection;      // SectionTable index of the running section; a jump stores target - 1
extern int16_t iLine;         // LineTable index of the line being run
extern int16_t iSectionLast;  // the running section's iLast; setting iLine to it ends the section
extern char chAnswer;         // the last answer (question or test); 0 before the first: matches nothing
extern char szWork[cchWork];  // every used line is copied here first, expanded and cut in place

// What the interpreter hands lines to that it does not run itself: the path prompt,
// the two CONFIRM tests, the DOS-section lines and the MERGE section. Each
// returns 1 when the run goes on and 0 when it must end (after its own message).
// The program sets its actions (installer/actions) before RunScript; a test or a
// fuzz target sets its own, so the script library never names them.
struct ScriptActions {
    int16_t (*AskPath)();           // the path prompt at iLine; leaves iLine on its default line
    int16_t (*RunSpaceTest)();      // a CONFIRM line beginning with "@", in szWork
    int16_t (*RunExistenceTest)();  // a CONFIRM line beginning with "&", in szWork
    int16_t (*RunDosLine)();        // a DOS-section line in szWork that is neither comment nor text
    int16_t (*MergeWinIni)();       // the MERGE section iSection, all of its lines at once
};
// The table is not copied: it must outlive every later RunScript.
void SetScriptActions(const ScriptActions* pActions);

// Runs the sections from the first until the run ends (end marker, end of the
// table, "Q", a box, a failure). Returns when the run is over; EndRun comes next.
void RunScript();
// Waits for an accepted key for the question line; 1 with *answer set, 0 at the end of the input.
int16_t ReadAnswer(const char* line, char* answer);
// Upper-cases and cuts an answer line's action and carries it out; 0 when the run must end.
int16_t RunAnswer(char* action, int16_t* section);
// Carries out one action: "G label" (1 jumped, 0 label not found: *section = -1)
// or "Q" (-1); anything else shows the what-to-do box and gives -1.
int16_t DoAction(char* action, int16_t* section);
// Index of the first section whose label equals label (ASCII case ignored), or -1
// after "No match label, ERROR in the spect file.\n".
int16_t FindLabel(char* label);
// Frees every line, section record and variable value; the program's exit status.
int EndRun();

// Copies LineTable[i] into szWork, the rest of the buffer cleared. 0 (the run
// ends) when the line is longer than 79 characters, after LineFitsWork's message.
int16_t CopyLineToWork(int16_t i);

// ---- Messages: every failure of a run goes through these -------------------------

enum Box { BOX_KEYS, BOX_WHAT_TO_DO, BOX_FATAL_ERROR, BOX_MEMORY };
// Prints one of the four boxes (the memory box clears the screen first).
void ShowBox(Box box);
// "Error in function <name>!!\n".
void FailIn(const char* szFunction);
// The one line printed when the input ends while the installer waits for it.
void ReportEndOfInput();

// ---- For tests ---------------------------------------------------------------------

// Back to the state of a fresh start.
void ResetInterpreter();
// Ends a run after this many section starts (negative: no limit), so that a fuzz
// target survives scripts that jump in a circle without asking anything.
void LimitSectionStarts(long n);
