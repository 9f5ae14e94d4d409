#pragma once
// Console reporter that also keeps each benchmark's time per iteration, so a program can
// print ratios measured in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// Colour codes only for a terminal: piped or redirected output is plain text.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions() {
    return isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                  : benchmark::ConsoleReporter::OO_Tabular;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(ConsoleOptions()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "ratio NAME: X (target at most T)"; returns false when a figure is missing.
    bool Ratio(const std::string& label, const std::string& num, const std::string& den, double target) const {
        auto a = times.find(num), b = times.find(den);
        if (a == times.end() || b == times.end() || b->second <= 0) {
            std::printf("ratio %s: missing figures\n", label.c_str());
            return false;
        }
        double r = a->second / b->second;
        std::printf("ratio %s: %.2f (target at most %.1f) %s\n", label.c_str(), r, target,
                    r <= target ? "ok" : "OVER TARGET");
        return true;
    }
    std::map<std::string, double> times;
};

// Runs the registered benchmarks with a RatioReporter; call Ratio on it afterwards.
inline RatioReporter& RunAll(int argc, char** argv) {
    static RatioReporter reporter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter;
}

}  // namespace bench_support
