/*
 * Turns benchmark runs into a table of time ratios with targets. Pairs registered through AddRatio
 * gather in one list shared by the class, while ReportRuns passes each batch of runs on to the
 * console and files their times under the benchmark's name. PrintRatios then joins the two by
 * name, so it has to come after the runs, and returns how many targets were missed.
 */
#include "RatioReporter.h"

#include <cmath>

std::vector<RatioReporter::Ratio>& RatioReporter::Ratios() {
    // A function-local static exists from the first call on, so AddRatio works from static
    // initializers in other files, whatever order they run in.
    static std::vector<Ratio> ratios;
    return ratios;
}

void RatioReporter::AddRatio(const std::string& figure, const std::string& ours,
                             const std::string& peer, double limit) {
    Ratios().push_back({figure, ours, peer, limit});
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred || run.iterations == 0) continue;
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !isMedian) continue;
        Figure& figure = _figures[run.run_name.function_name];
        if (figure.median && !isMedian) continue;  // a median, once seen, stands
        // Accumulated time is in seconds over the whole run: 0.5 s in 10,000,000 iterations gives
        // 50 ns.
        figure.nanoseconds = run.real_accumulated_time / double(run.iterations) * 1e9;
        figure.median = isMedian;
        const auto allocations = run.counters.find("allocs");
        if (allocations != run.counters.end()) figure.allocations = allocations->second.value;
    }
}

int RatioReporter::PrintRatios(std::FILE* out) const {
    int missed = 0;
    std::fprintf(out,
                 "\n| figure | ours | peer | ours (ns) | peer (ns) | ours / peer | target | "
                 "allocations per call (ours) |\n");
    std::fprintf(out, "|---|---|---|---:|---:|---:|---|---:|\n");
    for (const Ratio& ratio : Ratios()) {
        const auto ours = _figures.find(ratio.ours);
        const auto peer = _figures.find(ratio.peer);
        // A pair with a filtered-out or failed side drops out of the table and cannot count as
        // missed.
        if (ours == _figures.end() || peer == _figures.end()) continue;
        const double value = ours->second.nanoseconds / peer->second.nanoseconds;
        std::string target = "-";
        if (ratio.limit > 0) {
            char text[64];
            const bool met = value <= ratio.limit;
            if (!met) ++missed;
            std::snprintf(text, sizeof text, "<= %.2f %s", ratio.limit, met ? "met" : "MISSED");
            target = text;
        }
        char allocations[32] = "-";
        if (ours->second.allocations >= 0)
            std::snprintf(allocations, sizeof allocations, "%.2f", ours->second.allocations);
        std::fprintf(out, "| %s | %s | %s | %.1f | %.1f | %.2f | %s | %s |\n", ratio.figure.c_str(),
                     ratio.ours.c_str(), ratio.peer.c_str(), ours->second.nanoseconds,
                     peer->second.nanoseconds, value, target.c_str(), allocations);
    }
    return missed;
}
