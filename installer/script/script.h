// The loaded install script: its lines, its sections and the variables that path
// prompts fill. Filled once by LoadScript, read by the interpreter and the actions.
// Results, as everywhere in the installer: a procedure answers 1 success, 0
// failure (the run ends, after the message named), -1 (or below) where a lookup
// finds nothing or a further outcome exists, as each function says; a question
// (IsBlankLine) answers a bool, a count or an index that value.
#pragma once

#include <cstdint>

constexpr int kMaxLines = 1000;      // stored script lines (header lines are not stored)
constexpr int kMaxSections = 500;    // section records, end markers included
constexpr int cchReadLine = 256;     // a physical line is read 255 characters at a time
constexpr int cchWork = 80;          // a used section line and its expansion: 79 characters
constexpr int kSectionNames = 5;
constexpr int cchVarValue = 256;     // a variable's value: 255 characters

struct SectionRec {
    char szLabel[cchWork];  // text after the header's last ":", at most 79 characters
    int16_t chKey;          // second character of the header as written; 0 marks an end marker
    int16_t iFirst;         // LineTable index of the first line
    int16_t iLast;          // LineTable index of the last line; iFirst - 1 when there is none
};

extern char* LineTable[kMaxLines];        // heap copies of the script lines, in file order
extern int16_t nLines;                    // entries of LineTable in use
extern SectionRec* SectionTable[kMaxSections];  // heap section records, in file order
extern int16_t nSections;                 // entries of SectionTable in use
extern char SectionNames[kSectionNames][256];   // the five header names; later the MERGE erase keys
extern char* VarTable[256];               // variable values (heap, cchVarValue bytes) by name byte, or null
extern char szInstallDir[cchWork];        // the installer's folder; later the error action and WIN.INI folder

// Reads install.inf (from szDir when it names a drive and folder, else from the
// current folder) into the tables. 1 loaded; 0 it cannot be opened (message
// printed); -1 out of memory (nothing printed); -2 refused for passing a capacity
// (message printed).
int16_t LoadScript(const char* szDir);

// 1 when stored line i fits the 80-byte work buffer; 0 after one line naming the
// script and the line's number in it.
int16_t LineFitsWork(int16_t i);

// Frees every stored line, section record and variable value and empties the tables.
void FreeScript();
