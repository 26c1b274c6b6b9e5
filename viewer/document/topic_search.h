// The search of every topic: which topics hold the words a reader types, best
// first, and where in one topic's text they stand. The viewer's search line and
// qhltool search both call these, so they find the same.
//
// The words searched are those a reader sees: the scanner's words and literal
// "<" (help_scan.h), run together where only a tag stands between them, as
// they are drawn. Tags, the rows of a picture and a heading's mark are not
// text; the words of a hotspot are. A typed word matches, without regard to
// case, where a word of the text or the title begins with it: at a word's
// start, and inside one wherever a letter or digit meets another character, so
// "bak" and ".bak" both match in "WIN.BAK". A topic is found when its title and
// its text together hold every word typed.
//
// Nothing is read before the first search, so opening a file costs what it
// did. The first reads the text of every topic once, through the scanner, in
// large reads, and keeps it folded, the reader's words one after the other;
// later searches look through that, as long as the file and its topic table
// are what it was read from. A file changed since is read anew.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel.h"

#define CCHSEARCH 64          // a search text: 63 characters and the terminator
#define MAXSEARCHWORDS 32     // words of a search text: 63 characters hold at most 32
#define CBSEARCHREAD 65536    // bytes the search reads from the file at once

// The words of a search text, folded, with what the scan tests first.
struct SEARCHWORDS {
    int cWords;
    char rgszWord[MAXSEARCHWORDS][CCHSEARCH];
    int rgcch[MAXSEARCHWORDS];
    uint32_t rgfBegins[256];   // for each folded character, a bit for each word that begins with it
};

// A topic that holds every word.
struct SEARCHHIT {
    int16_t iTopic;
    int cTitleWords;   // how many of the words its title holds
    long cMatches;     // the places in its title and its text where a word matches
};

// A match in a topic's text, in the words the layout places (each of the
// scanner's words and literal "<" is one, counted from the topic's first): from
// character ichFrom of word iWordFrom up to character ichTo of word iWordTo,
// at most that word's length. Where several words match at one place, the
// longest is the match.
struct SEARCHMATCH {
    int32_t iWordFrom;
    int ichFrom;
    int32_t iWordTo;
    int ichTo;
};

// The case folding of the search, in the viewer's character set: A-Z and the
// accented capitals become small letters.
char FoldSearchChar(char ch);

// Splits a search text at blanks and tabs into its words, folded, each once;
// returns how many there are (0 for a text of blanks, which searches nothing).
int ParseSearchWords(const char* lpszText, SEARCHWORDS* words);

// Searches every topic of the table in the help file lpof names for the words:
// the topics that hold all of them, best first (those whose title holds more
// of the words, then those with more matches, then in index order). 1, or 0
// with *pidError set when the file cannot be read.
int SearchTopics(LPOFSTRUCT lpof, const SEARCHWORDS* words, std::vector<SEARCHHIT>* hits, int* pidError);

// The matches of the words in topic n's text, in the order of the text. 1, or
// 0 with *pidError set when the file cannot be read.
int FindTopicMatches(LPOFSTRUCT lpof, int16_t n, const SEARCHWORDS* words, std::vector<SEARCHMATCH>* matches,
                     int* pidError);

// Drops the text the searches keep (the search has ended); the next search reads the file again.
void ForgetTopicSearch();
