// The help author's tool: one procedure per command, each given the help file
// named on the command line and returning the tool's exit status.
#pragma once

#include <cstdint>

#define EXIT_DONE 0      // the command did its work
#define EXIT_FAILED 1    // a message went to standard error; no file was changed
                         // (also when an error was reported while the command ran,
                         // and when what it printed could not be written)
#define EXIT_USAGE 2     // the command line was not understood; one line said why

// The help file named on the command line, for the tool's messages.
extern const char* lpszToolFile;

// Fills ofHelp as the viewer's start-up does, refusing what it refuses (a
// missing, empty or binary file, a folder, a device); false after saying why.
bool FindToolFile(const char* lpszFile);
// Prints one line per topic: number, offset and list entry, separated by tabs.
int ListTopics(const char* lpszFile);
// Rebuilds the index section as the viewer's hidden command does, without asking.
int RebuildFile(const char* lpszFile);
// search FILE WORDS...: prints the topics that hold every word, as the viewer's
// search line lists them, one a line: number, title and matches, separated by
// tabs; EXIT_FAILED when none does. argv holds the words after the file.
int SearchFile(const char* lpszFile, int argc, char** argv);

// render FILE TOPIC OUT.png [--width W] [--height H] [--top N]: paints the topic
// as the viewer paints a client area of cx x cy scrolled to line iTop (at most
// the topic's last line), writes the picture and prints the layout facts.
int RenderTopic(const char* lpszFile, const char* lpszTopic, const char* lpszPng, int cx, int cy, int32_t iTop);
// check FILE: prints one finding per line as FILE:LINE: message.
int CheckHelpFile(const char* lpszFile);
