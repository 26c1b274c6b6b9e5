// The topic table: each topic's offset in the help file and its stored heading
// text, read from the index section by LoadIndex. Topic numbers are 16-bit
// signed; 0 to nTopics - 1 are topics in index order and -1 is the topic index.
// The tables grow with the file, up to the most topics a 16-bit number can
// count: index lines after the 32,767th name no topic and are ignored.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "help_line.h"
#include "kernel.h"

#define MAXTOPICS 32767      // the most topics the tables hold (INT16_MAX); later index lines are ignored
#define CCHENTRY 80          // a list entry: "..." and a title of at most 76, and the terminator
#define CBTITLESTEP 512      // the title block starts with this much and grows by whole steps
#define CSEEKLINES 30        // a heading further than this many lines from its offset is reported

extern OFSTRUCT ofHelp;                    // the help file's full path, through which it is reopened
extern int16_t nTopics;                    // topics loaded; 0 before the first load
extern std::vector<int32_t> lTopicOffset;  // nTopics entries: where the search for topic n's heading line begins
extern HGLOBAL hTitleBlock;                // stored heading texts back to back, each zero-ended
extern uint32_t cbTitles;                  // bytes of hTitleBlock in use
extern std::vector<uint32_t> offTitle;     // nTopics entries: topic n's stored heading text inside hTitleBlock
extern int16_t iCurTopic;                  // the topic selected for display, -1 for the index
extern int16_t iPrevTopic;                 // the topic ShowTopic showed last, -1 at start

// Reads the index section of the file that lpof names into the table: 1, or 0
// after reporting why when the table was left as it was. The viewer then refills
// its topic list box from the table (FillTopicList, viewer/app).
int LoadIndex(LPOFSTRUCT lpof);

// The topic a name stands for: a text that begins with a digit is a topic
// number (the value of its first ten digits as a 16-bit number), any other
// text a title compared exactly. -1 when it names no topic.
int16_t FindTopic(LPCSTR name);
// The first topic whose title is exactly lpszTitle (a hotspot's label); -1 when none is.
int16_t FindTopicTitled(LPCSTR lpszTitle);

// n when it is a topic of the table, otherwise -1 (the index).
int16_t ValidTopic(int n);

// Copies topic n's title (its stored heading text from the fourth character)
// into buf (cbBuf bytes, cut to fit); empty for a number that is no topic.
void CopyTopicTitle(int16_t n, char* buf, int cbBuf);
// Whether topic n is a main topic ("<P"), not a sub-topic ("<S"); false for a
// number that is no topic.
bool IsMainTopic(int16_t n);

// Reads from topic n's index offset to its heading line (a heading line that
// holds its title), at most CSEEKLINES + 1 lines; returns the lines read,
// CSEEKLINES + 2 when none was its heading, 0 at the end of the file. The
// topic's text is what follows, as the viewer shows it and the search reads it.
int FindHeadingLine(FILE* fp, int16_t n);

// Copies topic n's list entry (the title, with "..." before a sub-topic's)
// into buf of CCHENTRY bytes.
void CopyTopicEntry(int16_t n, char* buf);

// Frees the title block and returns the table and ofHelp to their state at program start.
void ResetTopicTable();
