// command.com: runs one command line ("/c" and the line), or a batch file, with
// the internal commands of DOS on mapped paths. Here: its start and what it says
// of itself, and what every command shares (its output, its words, DOS paths on
// the host).
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "standard_output.h"
#include "text_common.h"

namespace command {

// ---- Module state ----------------------------------------------------------------

bool fOutToFile;

// The string comes in by value, so the caller's copy keeps its case and only this copy is changed
// and returned. CommandWord compares its result with upper-case names, and NamesBatchFile tests an
// extension with it.
std::string Upper(std::string s) {
    for (char& ch : s) ch = common::ToUpperAscii(ch);
    return s;
}

// What a command prints: to the screen through the console; into a file sent
// there by ">" as DOS text, the bytes as they are and each line ended by CR LF.
void Say(const std::string& s) {
    // The flag is read anew on each call, because MoveStream sets it for one command and PutBack
    // restores it; the same command can therefore print to the console on one line and into a file
    // on the next. The console branch hands over a plain C string, so a zero byte would end the
    // text there, while the file branch writes by length.
    if (!fOutToFile) {
        DosPrint(s.c_str());
        return;
    }
    std::string out;
    for (char ch : s) {
        // The CR goes in just before the LF, so "A\nB" leaves as A, CR, LF, B: three bytes become
        // four. A CR already in the text is not looked for, and "\r\n" would come out as CR, CR,
        // LF, so messages must end their lines with "\n" alone.
        if (ch == '\n') out += '\r';
        out += ch;
    }
    // The result is not tested here. A failed write leaves the error flag set on stdout, and
    // PutBack finds it with fflush and ferror when the redirection ends, which turns a status of 0
    // into 1. The bytes may still sit in the stdio buffer on return, which is why MoveStream
    // flushes stdout before it changes the descriptor.
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// A string literal matches this overload exactly, so callers with fixed messages build no
// std::string themselves. The pointer must not be null, since it goes straight into a std::string
// constructor.
void Say(const char* sz) {
    // The explicit std::string picks the other overload; passing sz as it is would call this same
    // function again without end.
    Say(std::string(sz));
}

// The faults of this run, in order: how many, and their messages one after another.
static size_t cFaults;
// The count and the text are kept apart because a fault may have an empty message: the count then
// rises while the text keeps its length. A FaultMark therefore holds both, the count and the
// length in bytes.
static std::string faultText;

// The message is said at once, which may put it into the new file that ">" is writing, and is also
// kept. When RunPipePart then drops that new file in favour of the old one, it takes the kept copy
// and shows it on standard error; without it the message would vanish with the file.
void SayFault(const std::string& s) {
    Say(s);
    // Counted even when s is empty, so that a fault without words still marks the output as short.
    cFaults++;
    faultText += s;
}

// A mark is a position, not a copy: after one fault with a message of 12 bytes it is {1, 12}.
// RunLine takes one before its first command. A line run from inside another one, as in a batch
// file, takes a later mark of its own, so inner marks must be settled before outer ones.
FaultMark MarkFaults() {
    return {cFaults, faultText.size()};
}

// The count is compared, not the text, so that a fault with an empty message is seen too. The
// answer must be asked for before TakeFaultsSince, which sets the count back to the mark.
bool FaultsSince(const FaultMark& mark) {
    return cFaults > mark.cFaults;
}

// Reads the messages and cuts the record back in one go. With the messages "A\n" and "B\n" and a
// mark of {1, 2} taken between them, it returns "B\n" and leaves a count of 1 and the text "A\n".
// Faults from before the mark stay for the outer line that may still have to answer for them.
// RunPipePart also calls it just to forget, when the output was appended or sent to a device.
std::string TakeFaultsSince(const FaultMark& mark) {
    // substr throws when its start lies past the end. The record may have been cut back below this
    // mark already; the smaller value then gives an empty string.
    std::string text = faultText.substr(std::min(mark.cchText, faultText.size()));
    // The smaller value can lower the count but not raise it, so an outdated mark does not bring
    // back faults already taken.
    cFaults = std::min(cFaults, mark.cFaults);
    // Without the limit, a mark beyond the end would make resize lengthen the text with zero
    // bytes.
    faultText.resize(std::min(mark.cchText, faultText.size()));
    return text;
}

// Words of a command's arguments, split at blanks.
std::vector<std::string> Words(const std::string& s) {
    // Blanks and tabs part the words and nothing else does: quotes are ordinary characters. " A
    // B\tC" gives A, B and C, and an empty or blank text gives an empty list.
    std::vector<std::string> v;
    std::string w;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t') {
            // The test for an empty word makes a run of blanks, or blanks at the start, count as
            // one break and not as empty words between them.
            if (!w.empty()) v.push_back(w);
            w.clear();
        } else {
            w += ch;
        }
    }
    // The loop stores a word when it meets the blank after it, so a last word that runs to the end
    // of the text is stored here.
    if (!w.empty()) v.push_back(w);
    return v;
}

// The mapped path is built in a local buffer and copied out only on success, so host keeps its old
// value when the answer is false. pnError is passed on as it is, null included when the caller
// leaves it out.
bool Host(const std::string& dosPath, std::string& host, int* pnError) {
    char sz[4096];
    if (!dos::MapPath(dosPath.c_str(), sz, sizeof sz, pnError)) return false;
    host = sz;
    return true;
}

// Differs from Host only in the mapping call: use it where the last name may not exist yet, and
// Host where it must be found. Here too host is left unchanged on failure.
bool HostToMake(const std::string& dosPath, std::string& host, int* pnError) {
    char sz[4096];
    if (!dos::MapNewPath(dosPath.c_str(), sz, sizeof sz, pnError)) return false;
    host = sz;
    return true;
}

// stat follows symbolic links, so a link to a folder counts as a folder. False also covers a path
// that is missing or cannot be examined, so it does not prove that a file is there. st is read
// only after stat has filled it.
bool IsDir(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace command

namespace {

// Written out with fputs and not as a printf format, so the percent signs in the batch file part
// appear just as they stand here, %%V with both of them. The text promises statuses and rules that
// the code keeps, such as the 2 that AnswerArguments returns for wrong use, so the two have to be
// changed together.
const char kHelp[] =
    "Usage: command.com /c LINE\n"
    "       command.com BATCHFILE [PARAMETERS]\n"
    "Runs one command line, or a batch file, as the DOS command interpreter did, on\n"
    "drive letters mapped to host folders. install runs every command line of its\n"
    "scripts here. Command words are DOS's in any case: copy, Copy and COPY are one.\n"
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
    "  a drive change such as C:\n"
    "  ECHO text, ECHO. (a blank line), ECHO ON and ECHO OFF (whether a batch\n"
    "                  file's lines are shown), ECHO alone (which of the two)\n"
    "  DIR [path] [/W] [/P]\n"
    "                  the volume lines, Directory of, the names in 8.3 columns (a\n"
    "                  longer host name after the line too, and one DOS could not\n"
    "                  have made as it is), <DIR>, sizes, dates and times, totals\n"
    "                  and bytes free; wildcards, and DIR NAME is NAME.*; /W five\n"
    "                  names a row, /P a page of 23 lines at a time. Entries in name\n"
    "                  order: the host keeps no order of its own.\n"
    "  SET [NAME=[value]]\n"
    "                  lists, sets or (nothing after the =) removes a variable of the\n"
    "                  session's DOS environment: the name in upper case without the\n"
    "                  blanks around it (DOS kept them), the value as written. It is\n"
    "                  DOS's, apart from the host's: under install it holds for the\n"
    "                  rest of the run, and a program gets each variable under its\n"
    "                  own name but PATH, which stays the host's. At most 32,768\n"
    "                  bytes (Out of environment space). COMSPEC names this program.\n"
    "  PATH [dirs | ;] shows, sets (in upper case) or clears the DOS PATH: DOS\n"
    "                  folders, parted by ;, where programs are looked for\n"
    "  PROMPT [text]   the prompt before a batch file's shown lines: $P drive and\n"
    "                  folder, $N drive, $G >, $L <, $B |, $Q =, $D date, $T time,\n"
    "                  $V version, $_ a line end, $E escape, $H backspace, $$ a $.\n"
    "                  Without it $P$G, as DOS 5's setup set it (DOS had $N$G).\n"
    "  CLS             clears a terminal's screen (output into a file gets nothing)\n"
    "  VER, VOL [d:]   the version; the volume lines (the host gives no labels; the\n"
    "                  serial number is made from the drive's folder)\n"
    "  DATE, TIME      show the host's date and time, which are the host's to set:\n"
    "                  a new one is refused, and none is asked for (DOS asked)\n"
    "  BREAK, VERIFY [ON | OFF]\n"
    "                  the state, kept for the line or the batch file: Ctrl+C is\n"
    "                  looked for and copies are written through whatever they say\n"
    "  REM text        nothing: no pipe or redirection in it is made\n"
    "  EXIT            ends this interpreter, a batch file's too, with ERRORLEVEL\n"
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
    "A hidden file of ours that a killed COPY, > or install left is removed the next\n"
    "time a name is made or listed in its folder.\n"
    "\n"
    "Batch files (NAME.BAT, DOS text) run line by line in this same session, so a\n"
    "CD, a SET or a drive change holds for the next line:\n"
    "  %0 is the name as typed, %1-%9 the parameters (parted at blanks , ; and =);\n"
    "  SHIFT moves them down one, bringing a tenth into %9. %NAME% is the\n"
    "  variable's value (nothing when it is not set), %% one %, and a % nothing\n"
    "  closes is dropped. On a command line (/c) nothing is put in, as in DOS.\n"
    "  A line beginning with @ is not shown; with ECHO ON (the start) every other\n"
    "  line is shown after a blank line and the prompt. A line is cut at 1,023\n"
    "  characters.\n"
    "  :LABEL          a label; GOTO LABEL goes on after it (its first 8 letters, in\n"
    "                  any case); Label not found ends every batch file\n"
    "  IF [NOT] EXIST name command      a file (wildcards; a folder is none, but its\n"
    "                  NUL is there: IF EXIST C:\\QUILL\\NUL)\n"
    "  IF [NOT] ERRORLEVEL n command    the last program's exit status is n or more\n"
    "                  (internal commands leave it as it was, as in DOS)\n"
    "  IF [NOT] text==text command      the texts as written, case and all\n"
    "  FOR %%V IN (set) DO command      once for each word of the set, a wildcard\n"
    "                  standing for the files it finds, in name order; %%V in the\n"
    "                  command is the word (on a command line FOR %V). FOR cannot be\n"
    "                  nested.\n"
    "  CALL file [params]  runs another batch file to its end, then goes on; one run\n"
    "                  without CALL takes this one's place, as in DOS. A batch file\n"
    "                  that is one part of a pipe runs to its end. At most 32 batch\n"
    "                  files run inside each other.\n"
    "  PAUSE           Press any key to continue . . . (a key typed, or the input's)\n"
    "  Ctrl+C between lines, at a key or while a line's program runs asks\n"
    "  Terminate batch job (Y/N)?: Y ends every batch file, N goes on.\n"
    "  A GOTO loop that waits for a file holds no processor. A batch file is read\n"
    "  through the file opened when it started (DOS opened it again for each line).\n"
    "\n"
    "Pipes and redirection, for every command, batch files among them: > file,\n"
    ">> file, < file, with DOS paths and devices; A | B runs A with its output into\n"
    "a file and B reading that file, as DOS did. The file is in the host's temporary\n"
    "folder and nameless from the start, so nothing of it is left. (DOS did not\n"
    "redirect a batch file's output; this one does.)\n"
    "> file writes into a new hidden file beside the file, which takes its place\n"
    "(mode, owner, group and hard links kept) when the command has ended, whatever\n"
    "its status, as DOS left what a command wrote. A file not there yet is made\n"
    "empty first, as DOS made it (DIR lists it). The command reads the old bytes\n"
    "(DOS emptied the file first: TYPE F > F lost F; here it keeps it). Output cut\n"
    "short (Write fault, a Read fault, a program killed, this program killed)\n"
    "leaves the old file whole: the fault's message is shown and then FILE left\n"
    "as it was. >> file appends and never empties the file.\n"
    "\n"
    "Programs: a first word that is no internal command is looked for as DOS did,\n"
    "through the drive table: where its path says, else in the current directory\n"
    "and then along the DOS PATH, a name without extension as NAME.COM, NAME.EXE,\n"
    "NAME.BAT and then NAME. A .COM or .EXE is run only when it is a program of the\n"
    "host (the host cannot run DOS's own). A program starts with the line's words as\n"
    "its arguments, no shell between, in the host folder of the current directory.\n"
    "Nothing else is ever run: a host program is reached by its DOS path on a mapped\n"
    "drive, never by its host name or along the host's PATH. Anything else says Bad\n"
    "command or file name, on standard error.\n"
    "\n"
    "Drives: DOSDRIVE_A ... DOSDRIVE_Z name each drive's host folder (A defaults to\n"
    "this program's folder, C to a per-user folder); DOSCURDRIVE the current drive,\n"
    "DOSCURDIR_A ... DOSCURDIR_Z each drive's current directory. Without them the\n"
    "drive and folder holding the host's current folder are current, else C:\\.\n"
    "DOSENV_NAME hands the DOS variable NAME down. Under install the current drive,\n"
    "the directories and the DOS environment carry from one line to the next.\n"
    "\n"
    "There is no interactive prompt: a line or a batch file, then the end.\n"
    "\n"
    "Options, in place of a line or a batch file:\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n"
    "\n"
    "Exit status: a program's own; 0, or 1 when an internal command failed, a word\n"
    "named no command or what was printed could not be written; for a batch file\n"
    "ERRORLEVEL when it ends, 1 when it was stopped (Ctrl+C, Label not found); 2\n"
    "for a wrong use of command.com itself, which one line names.\n";

}  // namespace

// "command.com FILE params" runs a batch file as "/c FILE params" would.
static bool NamesBatchFile(const char* szWord) {
    std::string host;
    // The tests depend on their order. A word starting with "/" is a switch and is not searched
    // for; host is read only once the search has filled it; and the length test keeps size() - 4
    // from wrapping below zero, which would make substr throw. The extension is that of the host
    // file found, not of the word typed, so a word without extension passes too if the search ends
    // at a .bat file.
    return szWord[0] != '/' && dos::SearchProgram(szWord, host) && host.size() > 4 &&
           command::Upper(host.substr(host.size() - 4)) == ".BAT";
}

// Everything but a line or a batch file to run: --help and --version
// answered, anything else refused in one line that says what was wrong.
// Returns the exit status.
static int AnswerArguments(int argc, char** argv) {
    // With no argument the comparisons below still get a valid string to read. The argc test
    // further down tells this case from an argument that really is empty.
    const char* lpszArg = argc >= 2 ? argv[1] : "";
    // Only the first argument is looked at, and in its exact case, unlike "/c"; whatever follows
    // --help or --version is ignored.
    if (std::strcmp(lpszArg, "--help") == 0 || std::strcmp(lpszArg, "-h") == 0) {
        std::fputs(kHelp, stdout);
    } else if (std::strcmp(lpszArg, "--version") == 0) {
        std::fputs("command.com (Quill kit) " QUILL_VERSION "\n", stdout);
    } else {
        // The order of the cases decides the message. "/c" gets here only when nothing follows it,
        // since main runs it otherwise, and it must be tested before the general "/" case, which
        // would call it an unknown option.
        if (argc < 2)
            std::fputs("command.com: nothing to run: command.com /c LINE or command.com BATCHFILE; see command.com --help\n",
                       stderr);
        else if (strcasecmp(lpszArg, "/c") == 0)
            std::fputs("command.com: /c needs a command line after it; see command.com --help\n", stderr);
        else if (lpszArg[0] == '-' || lpszArg[0] == '/')
            std::fprintf(stderr, "command.com: unknown option '%s'; see command.com --help\n", lpszArg);
        else
            std::fprintf(stderr, "command.com: '%s' is no batch file, and a command line needs /c before it; see command.com --help\n",
                         lpszArg);
        // The messages above went to standard error, so there is no standard output to finish. The
        // value 2 sets wrong use apart from the 1 of a failed command.
        return 2;
    }
    return common::FinishStandardOutput("command.com") ? 0 : 1;
}

// Sorts the arguments into an option, a line after /c or a batch file. The last two become one
// string for RunLine, and anything else goes to AnswerArguments, which supplies the exit status
// itself.
int main(int argc, char** argv) {
    DosInit(argv[0]);
    // An option is answered before any batch file is looked for.
    bool fOption = argc >= 2 && argv[1][0] == '-';
    // Index of the first argument that belongs to the line. "/c DIR A:" gives 2, so the line
    // starts at DIR; "RUN.BAT X" gives 1, so the file's name stays in the line as its first word.
    // "/c" alone also gives 1, and NamesBatchFile then turns it down for its slash.
    int iLine = argc >= 3 && strcasecmp(argv[1], "/c") == 0 ? 2 : 1;
    // argc is tested before argv[1] is handed on, so that a call without arguments does not reach
    // the search. After /c the first word is not checked here: RunCommand decides what it names.
    if (fOption || (iLine == 1 && (argc < 2 || !NamesBatchFile(argv[1])))) return AnswerArguments(argc, argv);
    // DOS's environment always named its interpreter.
    char szSelf[4096];
    // A COMSPEC already in the DOS environment, such as one handed down by a parent, is kept. If
    // the program's own path cannot be had, the variable stays unset and the line still runs.
    if (!dos::EnvValue("COMSPEC") && DosProgramPath(szSelf, sizeof szSelf) > 0) dos::SetEnvValue("COMSPEC", szSelf);
    std::string line;
    // The arguments are joined with one blank between them, so "/c", "COPY", "A", "B" makes "COPY
    // A B". The host shell's own grouping is lost: one argument "A B" and two arguments A and B
    // give the same line, which is split again by DOS's rules.
    for (int i = iLine; i < argc; i++) line += (i > iLine ? " " : "") + std::string(argv[i]);
    // Pipes and redirections are made and undone inside this call, so afterwards standard output
    // is this program's own again and the check below concerns that stream, not a file the line
    // named.
    int r = command::RunLine(line);
    // Console output is flushed before standard output is finished, the same order MoveStream
    // keeps, so that text from DosPrint is not left behind when the final check is made.
    DosFlush();
    // What went to this program's own output and could not be written there
    // (a file of the line's own says Write fault by itself).
    if (!common::FinishStandardOutput("command.com")) return r ? r : 1;
    // The line's own status passes through unchanged once the output is known to be written; a
    // failed write replaces only a status of 0, so a program's own error code is not hidden.
    return r;
}
