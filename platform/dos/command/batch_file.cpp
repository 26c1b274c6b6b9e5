// Batch files: read a line at a time and run in this same session, with their
// parameters and the environment put into each line first. A batch file run
// from another without CALL takes its place, as DOS chained them; a CALLed one
// runs to its end and the caller goes on. Ctrl+C between lines asks whether to
// stop.
#include <cstdio>
#include <string>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"
#include "text_common.h"

namespace command {

// ---- Module state ----------------------------------------------------------------

bool fEchoOn = true;

namespace {

struct BatchFile {
    DOSFILE* pf;                    // the file, open while it runs
    std::vector<std::string> args;  // %0 (the name as typed) and the parameters after it
    size_t iShift;                  // SHIFTs so far: %n is args[iShift + n]
};

// The running batch files, the one that runs now last. Bound: DOS ran out of
// memory somewhere past this, and a file that calls itself would never end.
const size_t kMaxBatchDepth = 32;
std::vector<BatchFile> rgBatch;

bool fCallNext;     // the batch file the next command reaches is CALLed
bool fStopAll;      // every batch file stops (Ctrl+C answered Y, a label not found, EXIT)
int nStopStatus;    // the status the stop gives
bool fFlowChanged;  // a GOTO or a chain moved the batch file on: a FOR stops going round

// A line is cut here; DOS cut its lines far shorter.
const int cchBatchLine = 1024;

// The next line of the file without its line end; false at its end.
bool ReadBatchLine(DOSFILE* pf, std::string& line) {
    line.clear();
    char sz[cchBatchLine];
    bool fAny = false;
    while (DosGets(sz, sizeof sz, pf)) {
        fAny = true;
        std::string piece = sz;
        bool fEnd = !piece.empty() && piece.back() == '\n';
        if (fEnd) piece.pop_back();
        if (line.size() < static_cast<size_t>(cchBatchLine - 1))
            line += piece.substr(0, static_cast<size_t>(cchBatchLine - 1) - line.size());
        if (fEnd) break;
    }
    return fAny;
}

// The line with %0..%9 (the parameters after any SHIFTs), %NAME% (the
// environment's value, nothing when unset) and %% (one %) put in. A % that
// nothing closes is dropped, as DOS dropped it.
std::string Substitute(const std::string& line, const BatchFile& batch) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        if (line[i] != '%') {
            out += line[i++];
            continue;
        }
        char chNext = i + 1 < line.size() ? line[i + 1] : '\0';
        if (chNext == '%') {
            out += '%';
            i += 2;
        } else if (chNext >= '0' && chNext <= '9') {
            size_t iArg = batch.iShift + static_cast<size_t>(chNext - '0');
            if (iArg < batch.args.size()) out += batch.args[iArg];
            i += 2;
        } else {
            size_t iClose = line.find('%', i + 1);
            if (iClose == std::string::npos) {
                i++;
                continue;
            }
            if (const char* szValue = dos::EnvValue(Upper(line.substr(i + 1, iClose - i - 1)))) out += szValue;
            i = iClose + 1;
        }
    }
    return out;
}

// The first 8 letters of a label are what DOS compared, in any case.
std::string LabelKey(const std::string& text) {
    size_t iStart = text.find_first_not_of(" \t:");
    if (iStart == std::string::npos) return "";
    size_t iEnd = text.find_first_of(" \t,;=+", iStart);
    std::string label = text.substr(iStart, iEnd == std::string::npos ? std::string::npos : iEnd - iStart);
    return Upper(label.substr(0, 8));
}

// Ctrl+C came: the question, on standard error so that it is seen whatever the
// output goes into. Y (or the end of the input) stops every batch file.
bool SureToTerminate() {
    DosFlush();
    std::fflush(stdout);
    std::fputs("\nTerminate batch job (Y/N)? ", stderr);
    for (;;) {
        int ch = DosGetKey();
        if (ch < 0) {
            std::fputs("\n", stderr);
            return true;
        }
        char chUpper = common::ToUpperAscii(static_cast<char>(ch));
        if (chUpper == 'Y' || chUpper == 'N') {
            std::fprintf(stderr, "%c\n", chUpper);
            return chUpper == 'Y';
        }
    }
}

// Runs the batch file on top of the stack, and any that takes its place, line
// by line until it ends or everything stops.
void RunBatchLines(size_t iLevel) {
    std::string raw;
    while (!fStopAll) {
        if (DosTakeBreak() && SureToTerminate()) {
            StopBatchFiles(1);
            break;
        }
        if (!ReadBatchLine(rgBatch[iLevel].pf, raw)) break;
        fFlowChanged = false;
        std::string line = Substitute(raw, rgBatch[iLevel]);
        size_t iStart = line.find_first_not_of(" \t");
        if (iStart == std::string::npos || line[iStart] == ':') continue;
        if (fEchoOn && line[iStart] != '@') Say("\n" + PromptText() + line.substr(iStart) + "\n");
        RunLine(line);
    }
}

}  // namespace

bool InBatch() {
    return !rgBatch.empty();
}

void StopBatchFiles(int status) {
    if (rgBatch.empty() || fStopAll) return;
    fStopAll = true;
    nStopStatus = status;
}

int RunBatch(const std::string& dosPath, const std::vector<std::string>& args) {
    bool fCall = fCallNext;
    fCallNext = false;
    DOSFILE* pf = DosOpen(dosPath.c_str(), "r");
    if (!pf) {
        Say("Batch file missing\n");
        return 1;
    }
    // From a line of a batch file (not CALLed, not one part of a pipe) it takes that file's place.
    if (!rgBatch.empty() && !fCall && !fInPipe) {
        BatchFile& batch = rgBatch.back();
        DosClose(batch.pf);
        batch = {pf, args, 0};
        fFlowChanged = true;
        return nErrorLevel;
    }
    if (rgBatch.size() >= kMaxBatchDepth) {
        DosClose(pf);
        Say("Too many batch files running at once\n");
        StopBatchFiles(1);
        return 1;
    }
    if (rgBatch.empty()) {
        DosCatchBreak(1);
        fStopAll = false;
    }
    // The caller's line goes on as it was: a GOTO in this file moves only this file.
    bool fCallerFlowChanged = fFlowChanged;
    rgBatch.push_back({pf, args, 0});
    size_t iLevel = rgBatch.size() - 1;
    RunBatchLines(iLevel);
    DosClose(rgBatch.back().pf);
    rgBatch.pop_back();
    fFlowChanged = fCallerFlowChanged;
    int status = fStopAll ? nStopStatus : nErrorLevel;
    if (rgBatch.empty()) {
        DosCatchBreak(0);
        fEchoOn = true;
    }
    return status;
}

// ---- The commands that move a batch file on ----------------------------------------

// GOTO label: on at the line after ":label". Outside a batch file it does
// nothing. A batch file that goes round waiting for something outside it (a
// file that appears) holds no processor: each jump is an idle round of DOS's.
int Goto(const std::string& tail) {
    if (rgBatch.empty()) return 0;
    DosIdle();
    std::string key = LabelKey(tail);
    DOSFILE* pf = rgBatch.back().pf;
    std::string line;
    if (!key.empty() && DosSeek(pf, 0) == 0) {
        while (ReadBatchLine(pf, line)) {
            size_t iStart = line.find_first_not_of(" \t");
            if (iStart != std::string::npos && line[iStart] == ':' && LabelKey(line) == key) {
                fFlowChanged = true;
                return 0;
            }
        }
    }
    Say("Label not found\n");
    StopBatchFiles(1);
    return 1;
}

// SHIFT: %1 becomes %0, %2 %1, and a tenth parameter comes into reach as %9.
int Shift(const std::string&) {
    if (!rgBatch.empty() && rgBatch.back().iShift < rgBatch.back().args.size()) rgBatch.back().iShift++;
    return 0;
}

// CALL file params: a batch file that runs to its end before the caller goes
// on; anything else runs as if CALL were not there.
int Call(const std::string& tail) {
    fCallNext = true;
    int status = RunCommand(tail);
    fCallNext = false;
    return status;
}

bool FlowChanged() {
    return fFlowChanged || fStopAll;
}

// The prompt as PROMPT describes it ($P$G when it does not): shown before each
// line a batch file echoes.
std::string PromptText() {
    const char* szPrompt = dos::EnvValue("PROMPT");
    std::string prompt = szPrompt ? szPrompt : "$P$G", out;
    char chDrive = static_cast<char>('A' + DosCurrentDrive());
    for (size_t i = 0; i < prompt.size(); i++) {
        if (prompt[i] != '$' || i + 1 == prompt.size()) {
            out += prompt[i];
            continue;
        }
        switch (common::ToUpperAscii(prompt[++i])) {
        case 'P': out += std::string(1, chDrive) + ":" + dos::DriveCurrentDir(chDrive); break;
        case 'N': out += chDrive; break;
        case 'G': out += '>'; break;
        case 'L': out += '<'; break;
        case 'B': out += '|'; break;
        case 'Q': out += '='; break;
        case '$': out += '$'; break;
        case '_': out += '\n'; break;
        case 'E': out += '\x1b'; break;
        case 'H': out += '\b'; break;
        case 'D': out += DateText(); break;
        case 'T': out += TimeText(); break;
        case 'V': out += VersionText(); break;
        default: break;  // DOS showed nothing for a code it did not know
        }
    }
    return out;
}

}  // namespace command
