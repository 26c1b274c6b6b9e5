// The fastest of each benchmark's repetitions, kept so that a benchmark can
// print its ratios to a baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The fastest of the repetitions: on a shared machine the others measure the neighbours.
inline double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Reports as the console does and keeps each benchmark's fastest run (its "min"
// statistic), in the order run, named "BM_Name" or "BM_Name/args".
class FastestRunsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                times.push_back({r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args),
                                 r.GetAdjustedRealTime()});
    }
    // The fastest run of the benchmark so named; 0 when it did not run.
    double Time(const std::string& name) const {
        for (const auto& [n, t] : times)
            if (n == name) return t;
        return 0;
    }
    std::vector<std::pair<std::string, double>> times;
};
