// command.com: runs one command line ("/c" and the line) with the internal
// commands of DOS on mapped paths. Here: its start, and what every command
// shares (its output, its words, DOS paths on the host).
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_internal.h"
#include "dos.h"
#include "dos_internal.h"
#include "text_common.h"

namespace command {

// ---- Module state ----------------------------------------------------------------

bool fOutToFile;

std::string Upper(std::string s) {
    for (char& ch : s) ch = common::ToUpperAscii(ch);
    return s;
}

// What a command prints: to the screen through the console; into a file sent
// there by ">" as DOS text, the bytes as they are and each line ended by CR LF.
void Say(const std::string& s) {
    if (!fOutToFile) {
        DosPrint(s.c_str());
        return;
    }
    std::string out;
    for (char ch : s) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void Say(const char* sz) {
    Say(std::string(sz));
}

// Words of a command's arguments, split at blanks.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> v;
    std::string w;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t') {
            if (!w.empty()) v.push_back(w);
            w.clear();
        } else {
            w += ch;
        }
    }
    if (!w.empty()) v.push_back(w);
    return v;
}

bool Host(const std::string& dosPath, std::string& host, int* pnError) {
    char sz[4096];
    if (!dos::MapPath(dosPath.c_str(), sz, sizeof sz, pnError)) return false;
    host = sz;
    return true;
}

bool HostToMake(const std::string& dosPath, std::string& host, int* pnError) {
    char sz[4096];
    if (!dos::MapNewPath(dosPath.c_str(), sz, sizeof sz, pnError)) return false;
    host = sz;
    return true;
}

bool IsDir(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace command

namespace {

const char kHelp[] =
    "Usage: command.com /c LINE\n"
    "Runs one command line as the DOS command interpreter did, on drive letters\n"
    "mapped to host folders. install runs every command line of its scripts here.\n"
    "\n"
    "Internal commands:\n"
    "  COPY src[+src...] [dest] [/A] [/B] [/V]\n"
    "                  copies, or joins the sources named with +; wildcards; without\n"
    "                  a destination a join goes to its first source and a copy to\n"
    "                  the current directory; more names than that are refused\n"
    "                  (\"Too many parameters\") and nothing is written. Joins are text:\n"
    "                  each source up to its first Ctrl-Z, and none is added (/B joins\n"
    "                  every byte). A destination that is also a source keeps its old\n"
    "                  bytes: the result is built beside it and renamed over it. (DOS\n"
    "                  lost a destination named as a later source; this one keeps it.)\n"
    "                  A copy is a new file: read-only is not carried; a copy of one\n"
    "                  file keeps its date and time, a join is dated now.\n"
    "  DEL, ERASE name deletes (wildcards); a pattern that takes every name (*.*,\n"
    "                  ????????.???, *.???, *) asks first; failures say Access denied\n"
    "  REN, RENAME old new   renames (wildcards in both); the new name has no path\n"
    "  MD, MKDIR name  RD, RMDIR name (never the current directory)  CD, CHDIR\n"
    "                  one name each; another answers Too many parameters - NAME\n"
    "  TYPE name       the bytes up to the first Ctrl-Z, unchanged into a file or a\n"
    "                  pipe; code page 437 shown in the terminal's encoding on one\n"
    "  EXIT, and a drive change such as C:\n"
    "  ECHO text, ECHO. (blank line), ECHO ON and ECHO OFF (print nothing), ECHO\n"
    "Redirection for every command: > file, >> file, < file, with DOS paths.\n"
    "Wildcards: a name splits at its last dot; * fills the rest of its part, ? one\n"
    "character (or none at a part's end); * alone is *. and *.* is every file. A\n"
    "host name longer than 8.3 matches as it is and as its 8.3 form.\n"
    "\n"
    "Names, as DOS made them: each name loses its trailing blanks and dots; a new\n"
    "name is cut to 8 characters and its extension to 3 (LONGFILENAME.TEXT makes\n"
    "LONGFILE.TEX), in the case it is typed in (DOS upper-cased it). A name to\n"
    "make that holds * ? a blank \" + , / : ; < = > [ \\ ] | or a control\n"
    "character, two dots, nothing before its dot or only blanks is refused (Unable\n"
    "to create directory, File creation error). A host name is found as typed, in\n"
    "any case, by its 8.3 form, or, when no other name of its folder shares that\n"
    "form, as the long name whose 8.3 form was typed (LONGFILE.TEX finds\n"
    "longfilename.text); a host name DOS could not have made (blanks, two dots)\n"
    "only by its exact name. Host names beginning with a dot are never listed or\n"
    "made.\n"
    "\n"
    "Devices, in any folder that is there, with any extension, never files: NUL\n"
    "takes what is written and reads as empty; CON is the console (this program's\n"
    "own input and output; typed lines end with Ctrl+Z and Enter, or Ctrl+D; piped\n"
    "input at its Ctrl-Z or end). No printer, serial line or clock is attached: PRN,\n"
    "LPT1-LPT3, AUX, COM1-COM4 and CLOCK$ answer \"Write fault error writing\n"
    "device PRN\" (or Read fault ... reading) and the line does nothing. A host file\n"
    "of such a name is out of DOS's reach and of every wildcard.\n"
    "A hidden file of ours that a killed COPY or install left is removed the next\n"
    "time a name is made or listed in its folder.\n"
    "\n"
    "Other first words: a program named by a DOS path (A:\\SETUP), in the current\n"
    "directory or along PATH runs with the line's words as its arguments, no shell\n"
    "between; a command the host shell knows goes to it as written; both start in\n"
    "the host folder of the current directory. Anything else: Bad command or file name.\n"
    "\n"
    "Drives: DOSDRIVE_A ... DOSDRIVE_Z name each drive's host folder (A defaults to\n"
    "this program's folder, C to a per-user folder); DOSCURDRIVE the current drive,\n"
    "DOSCURDIR_A ... DOSCURDIR_Z each drive's current directory. Without them the\n"
    "drive and folder holding the host's current folder are current, else C:\\.\n"
    "Under install the current drive and directories carry from one line to the next.\n"
    "\n"
    "Exit status: 0, or 1 when the command failed (127 for a bad command).\n";

}  // namespace

// "command.com FILE params" runs a batch file as "/c FILE params" would.
static bool NamesBatchFile(const char* szWord) {
    std::string host;
    return szWord[0] != '/' && dos::SearchProgram(szWord, host) && host.size() > 4 &&
           command::Upper(host.substr(host.size() - 4)) == ".BAT";
}

int main(int argc, char** argv) {
    DosInit(argv[0]);
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    int iLine = argc >= 3 && strcasecmp(argv[1], "/c") == 0 ? 2 : 1;
    if (iLine == 1 && (argc < 2 || !NamesBatchFile(argv[1]))) {
        std::fputs("usage: command.com /c LINE, or command.com BATCHFILE [PARAMETERS] (see --help)\n", stderr);
        return 2;
    }
    // DOS's environment always named its interpreter.
    char szSelf[4096];
    if (!dos::EnvValue("COMSPEC") && DosProgramPath(szSelf, sizeof szSelf) > 0) dos::SetEnvValue("COMSPEC", szSelf);
    std::string line;
    for (int i = iLine; i < argc; i++) line += (i > iLine ? " " : "") + std::string(argv[i]);
    int r = command::RunLine(line);
    DosFlush();
    return r;
}
