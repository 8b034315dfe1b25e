// A second process for the repository tests: saves the keys <prefix>0 .. <prefix>N-1, each
// holding its number, one key per save.
//
//   vok_setting_writer DIRECTORY REPOSITORY PREFIX N
//
// Exit status 0 when every write and save succeeded, 1 when one failed (the reason on stderr),
// 2 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "VOKSettingRepository.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DIRECTORY REPOSITORY PREFIX N\n", argv[0]);
        return 2;
    }
    VOKSettingRepository::SetStorageDirectory(argv[1]);
    VOKSettingRepository* repository = VOKSettingRepository::GetRepository(
        argv[2], 0, VOKSettingRepository::ReadWriteAccess, nullptr);
    if (!repository) {
        std::fprintf(stderr, "%s\n", VOKSettingRepository::GetLastProblem());
        return 1;
    }
    const int count = std::atoi(argv[4]);
    for (int n = 0; n < count; ++n) {
        const std::string key = argv[3] + std::to_string(n);
        int value = n;
        if (repository->WriteSetting(key.c_str(), &value, 1, 0) != 1) {
            std::fprintf(stderr, "cannot write %s\n", key.c_str());
            return 1;
        }
        if (repository->SaveRepository(nullptr) != 1) {
            std::fprintf(stderr, "%s\n", VOKSettingRepository::GetLastProblem());
            return 1;
        }
    }
    return 0;
}
