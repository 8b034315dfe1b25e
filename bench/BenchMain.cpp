// Runs every benchmark beside its peers, then prints the ratio table (ours / peer) of the run.
// Settings, the bare recipe's file and the SQLite databases go to a scratch directory in the
// temporary directory (TMPDIR), removed at the end.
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
    // Defaults, each unless the command line sets it: five repetitions, reported by their
    // median, run in a random interleaving so that drift of the machine or the disk during the
    // run spreads over every figure alike.
    static std::string defaults[] = {"--benchmark_repetitions=5",
                                     "--benchmark_report_aggregates_only=true",
                                     "--benchmark_enable_random_interleaving=true"};
    std::vector<char*> args(argv, argv + argc);
    for (std::string& flag : defaults) {
        const std::string name = flag.substr(0, flag.find('='));
        bool given = false;
        for (int n = 1; n < argc; ++n)
            given |= std::strncmp(argv[n], name.c_str(), name.size()) == 0;
        if (!given) args.push_back(flag.data());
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
