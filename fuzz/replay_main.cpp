// Runs a fuzz target over files and folders of inputs, so that a corpus is replayed
// by the ordinary test run without libFuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Passes every path given to main through RunOne, which loads the bytes and calls the single
// target linked in. A target reports a broken check by ending the process, so the failures counted
// here are unreadable inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int RunOne(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

int main(int argc, char** argv) {
    int failures = 0, inputs = 0;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file()) files.push_back(entry.path());
            // Directory order is unspecified; sorting makes each replay run its inputs in the same
            // order.
            std::sort(files.begin(), files.end());
            for (const auto& f : files) { failures += RunOne(f); inputs++; }
        } else {
            failures += RunOne(arg);
            inputs++;
        }
    }
    std::printf("replay: %d inputs\n", inputs);
    // No inputs at all also gives 1, so an empty corpus folder cannot pass for a successful
    // replay.
    return failures ? 1 : (inputs ? 0 : 1);
}
