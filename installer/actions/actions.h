// The actions the interpreter hands lines to: path prompts, the CONFIRM tests,
// the DOS-section lines and MERGE sections. Each returns 1 when the run goes on
// and 0 when it must end (after its own message).
#pragma once

#include <cstdint>

#include "interpreter.h"

// The five actions below as the interpreter's table; the program passes it to SetScriptActions.
extern const ScriptActions InstallActions;

// The path prompt at iLine with the default line after it; leaves iLine on the default line.
int16_t AskPath();
// A CONFIRM line beginning with "@": sets chAnswer to Y when the drive has the space.
int16_t RunSpaceTest();
// A CONFIRM line beginning with "&": sets chAnswer to Y when the expanded path exists (writable).
int16_t RunExistenceTest();
// A DOS-section line in szWork that is neither comment nor text: MD, ONERROR: or a command.
int16_t RunDosLine();
// The MERGE section iSection, all of its lines at once.
int16_t MergeWinIni();

// Back to the state of a fresh start (the error branch disarmed).
void ResetActions();
