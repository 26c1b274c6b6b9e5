// The kit's guide as the text benchmarks repeat to make topics and files of
// any size, and the wall clock they time with.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The guide's body lines (guide is the file): everything after its index
// section but the heading lines, so that repeating them makes one long topic.
// Each line keeps its CR and gets back its LF. A guide with no text ends the
// benchmark, whose figures would mean nothing.
inline std::vector<std::string> GuideLines(const char* guide) {
    std::ifstream in(guide, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    bool fBody = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '<') fBody = true;
        if (fBody && !(line.size() >= 2 && line[0] == '<' && (line[1] == 'P' || line[1] == 'S')))
            lines.push_back(line + "\n");
    }
    if (lines.empty()) {
        std::fprintf(stderr, "no guide text in %s\n", guide);
        std::exit(2);
    }
    return lines;
}

inline double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
