// Runs the loaded script section by section. The section loops only route each
// line by its first character; the work is in the answer procedures here and in
// the actions.
#include "interpreter.h"

#include <cstring>

#include "dos.h"
#include "expand.h"
#include "text_common.h"
#include "text_ops.h"

// ---- Interpreter state (see interpreter.h) ----------------------------------------

int16_t iSection;
int16_t iLine;
int16_t iSectionLast;
char chAnswer;
char szWork[cchWork];

static long lSectionStartsLeft = -1;  // test limit on section starts; negative: none
static const ScriptActions* pActions;  // set by the program (SetScriptActions) before RunScript

// ---- Answers and jumps ---------------------------------------------------------------

int16_t ReadAnswer(const char* line, char* answer) {
    for (;;) {
        int ch = DosGetKey();
        if (ch < 0) return 0;
        ch = common::ToUpperAscii(ch);
        if (ch == 13 || ch == ' ') {
            const char* pBlank = std::strrchr(line, ' ');
            *answer = pBlank ? pBlank[1] : '\0';
            return 1;
        }
        if (ch >= 'A' && ch <= 'Z') {
            *answer = static_cast<char>(ch);
            return 1;
        }
    }
}

int16_t FindLabel(char* label) {
    UpperAscii(label);
    for (int16_t i = 0; i < nSections; i++) {
        UpperAscii(SectionTable[i]->szLabel);
        if (std::strcmp(label, SectionTable[i]->szLabel) == 0) return i;
    }
    DosPrint("No match label, ERROR in the spect file.\n");
    return -1;
}

int16_t DoAction(char* action, int16_t* section) {
    static char szNoLabel[1];  // the label of a "G" without a blank: empty
    switch (action[0]) {
    case 'G': {
        char* pBlank = std::strrchr(action, ' ');
        char* label = pBlank ? pBlank + 1 : szNoLabel;
        szNoLabel[0] = '\0';
        int16_t k = FindLabel(label);
        DosIdle();  // a jump that no key asked for may go round for ever
        *section = static_cast<int16_t>(k >= 0 ? k - 1 : -1);
        return k >= 0 ? 1 : 0;
    }
    case 'Q':
        return -1;
    default:
        ShowBox(BOX_WHAT_TO_DO);
        return -1;
    }
}

int16_t RunAnswer(char* action, int16_t* section) {
    static char szEmpty[1];
    UpperAscii(action);
    char* pAction = FirstToken(action, "\n:");
    szEmpty[0] = '\0';
    return DoAction(pAction ? pAction : szEmpty, section) == -1 ? 0 : 1;
}

// ---- Section loops ----------------------------------------------------------------------

int16_t CopyLineToWork(int16_t i) {
    std::memset(szWork, 0, sizeof szWork);
    if (!LineFitsWork(i)) return 0;
    common::CopyBounded(szWork, sizeof szWork, LineTable[i]);
    return 1;
}

// An answer line at iLine: 1 no match, 2 matched and the run goes on, 0 the run ends.
static int AnswerLine() {
    if (!CopyLineToWork(iLine)) return 0;
    const char* pToken = FirstToken(szWork, "\n :");
    if (!pToken || chAnswer == '\0' || pToken[0] != chAnswer) return 1;
    return RunAnswer(szWork + 3, &iSection) ? 2 : 0;
}

static int16_t Question() {
    if (!CopyLineToWork(iLine)) return 0;
    if (ReadAnswer(szWork, &chAnswer)) return 1;
    ReportEndOfInput();
    return 0;
}

static int16_t Text() {
    return CopyLineToWork(iLine) && ShowText(szWork);
}

// CONFIRM and QUESTIONS share their loop; they differ in the lines they know and
// in whether a matching answer line ends the section at once.
static int16_t RunAsking(bool fConfirm) {
    DosClearScreen();
    for (iLine = SectionTable[iSection]->iFirst; iLine <= iSectionLast; iLine++) {
        char ch = LineTable[iLine][0];
        int16_t fGoOn = 1;
        if (ch == ';') {
            continue;
        } else if (ch == '"') {
            fGoOn = Text();
        } else if (ch == '?') {
            fGoOn = Question();
        } else if (fConfirm && ch == '@') {
            fGoOn = CopyLineToWork(iLine) && pActions->RunSpaceTest();
        } else if (fConfirm && ch == '&') {
            fGoOn = CopyLineToWork(iLine) && pActions->RunExistenceTest();
        } else if (!fConfirm && ch == '%') {
            fGoOn = CopyLineToWork(iLine) && pActions->AskPath();
        } else {
            int r = AnswerLine();
            if (r == 0) return 0;
            if (r == 2 && fConfirm) iLine = iSectionLast;
        }
        if (!fGoOn) return 0;
    }
    return 1;
}

static int16_t RunDos() {
    for (iLine = SectionTable[iSection]->iFirst; iLine <= iSectionLast; iLine++) {
        char ch = LineTable[iLine][0];
        if (ch == ';') continue;
        if (!CopyLineToWork(iLine)) return 0;
        int16_t fGoOn = ch == '"' ? ShowText(szWork) : pActions->RunDosLine();
        if (!fGoOn) return 0;
    }
    return 1;
}

static int16_t RunFatalError() {
    for (iLine = SectionTable[iSection]->iFirst; iLine <= iSectionLast; iLine++) {
        char ch = LineTable[iLine][0];
        if (ch == ';') continue;
        if (ch != '"') {
            ShowBox(BOX_FATAL_ERROR);
            return 0;
        }
        if (!Text()) return 0;
    }
    return 1;
}

void SetScriptActions(const ScriptActions* p) {
    pActions = p;
}

void RunScript() {
    // A program that forgot its actions is told so, not crashed into.
    if (!pActions) {
        FailIn("RunScript");
        return;
    }
    iSection = 0;
    while (iSection < nSections && SectionTable[iSection]->chKey != 0) {
        if (lSectionStartsLeft == 0) return;
        if (lSectionStartsLeft > 0) lSectionStartsLeft--;
        const SectionRec* pRec = SectionTable[iSection];
        iSectionLast = pRec->iLast;
        int chKey = pRec->chKey;
        chKey = common::ToUpperAscii(chKey);
        int16_t fGoOn;
        switch (chKey) {
        case 'C': fGoOn = RunAsking(true); break;
        case 'Q': fGoOn = RunAsking(false); break;
        case 'D': fGoOn = RunDos(); break;
        case 'M': fGoOn = pActions->MergeWinIni(); break;
        case 'F': fGoOn = RunFatalError(); break;
        default:
            ShowBox(BOX_KEYS);
            fGoOn = 0;
            break;
        }
        if (!fGoOn) return;
        iSection++;
    }
}

int EndRun() {
    FreeScript();
    DosFlush();
    return 0;
}

void ResetInterpreter() {
    iSection = 0;
    iLine = 0;
    iSectionLast = 0;
    chAnswer = '\0';
    std::memset(szWork, 0, sizeof szWork);
    lSectionStartsLeft = -1;
}

void LimitSectionStarts(long n) {
    lSectionStartsLeft = n;
}
