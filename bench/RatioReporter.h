#pragma once
// Console reporter that also keeps each benchmark's time per iteration, and prints at the end a
// table of ratios (ours / peer) for the pairs registered with AddRatio, from the same run.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // A figure of ours beside its peer; limit is the target ratio (0: none, shown for
    // information). Names are benchmark names as registered.
    struct Ratio {
        std::string figure;
        std::string ours;
        std::string peer;
        double limit;
    };
    static void AddRatio(const std::string& figure, const std::string& ours,
                         const std::string& peer, double limit);

    void ReportRuns(const std::vector<Run>& runs) override;
    // The Markdown table of every registered ratio whose two figures ran; returns the number
    // of targets missed.
    int PrintRatios(std::FILE* out) const;

private:
    struct Figure {
        double nanoseconds = 0;   // per iteration: the median of repetitions when there are some
        double allocations = -1;  // heap allocations per iteration, when counted
        bool median = false;
    };
    static std::vector<Ratio>& Ratios();
    std::map<std::string, Figure> _figures;
};
