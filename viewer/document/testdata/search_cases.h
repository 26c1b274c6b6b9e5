// Searches of search.qhl and what they find, as qhltool search prints it (one
// line a topic: number, title and matches, best first): the document's test
// runs them through the search the viewer calls, the tool's test through the
// tool. The file's topics: 0 Welcome, 1 Printing a page, 2 Old files,
// 3 Limits of the format.
#pragma once

struct SearchCase {
    const char* lpszWhy;
    const char* lpszWords;
    const char* lpszFound;   // empty when no topic holds them
};

inline const SearchCase kSearchCases[] = {
    {"one word: the topic with more matches first", "printer", "1\tPrinting a page\t3\n0\tWelcome\t1\n"},
    {"two words: only topics that hold both, the title's first", "printer page",
     "1\tPrinting a page\t5\n0\tWelcome\t3\n"},
    {"as many matches, the topic whose title holds the word first", "page",
     "1\tPrinting a page\t2\n0\tWelcome\t2\n"},
    {"a word only in a title", "limits", "3\tLimits of the format\t1\n"},
    {"a word only inside a hotspot, in capitals", "win.bak", "2\tOld files\t1\n"},
    {"the beginning of words, in the title and the text", "print", "1\tPrinting a page\t5\n0\tWelcome\t3\n"},
    {"a word that begins inside another, after a full stop", "Bak", "2\tOld files\t1\n"},
    {"two words drawn together, with a tag between them", "quillhelp", "3\tLimits of the format\t1\n"},
    {"a tag's letters are not text", "biu", ""},
    {"a heading's mark is not text", "<P>", ""},
    {"a picture's rows are not text", "81", ""},
    {"every word must be found", "printer zebra", ""},
    {"no match", "zebra", ""},
};
