// Runs every benchmark beside its peers, then prints the ratio table (ours / peer) of the run.
// Settings go to a scratch directory, removed at the end. Unless told otherwise, each figure
// is the median of five repetitions.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "VOKSettingRepository.h"

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (char* arg : args)
        repetitionsGiven |= std::strstr(arg, "--benchmark_repetitions") != nullptr;
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions.data());
        args.push_back(aggregates.data());
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    std::string scratch = (std::filesystem::temp_directory_path() / "vok-bench-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::perror("vok-bench: cannot make a scratch directory");
        return 1;
    }
    setenv("VOK_SETTINGS_DIR", scratch.c_str(), 1);
    VOKSettingRepository::SetStorageDirectory(scratch.c_str());

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const int missed = reporter.PrintRatios(stdout);
    std::printf("\n%d target%s missed\n", missed, missed == 1 ? "" : "s");
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return 0;
}
