// Arbitrary bytes as the settings file: opening, reading, writing and saving must never crash,
// and a file that does not open must stay exactly as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VOKSettingRepository.h"

namespace {
const std::filesystem::path& Directory() {
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/vok-fuzz-file-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::filesystem::path(made);
    }();
    // Removed when the fuzzer exits (registered after dir, so it runs before dir is destroyed).
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(Directory(), ignored);
                                      }) == 0;
    (void)removedAtExit;
    return dir;
}
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Directory() / "ImmersiveSnap.toml";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    VOKSettingRepository::SetStorageDirectory(Directory().string().c_str());
    VOKSettingRepository::CloseAll();
    VOKSettingRepository* r = VOKSettingRepository::GetRepository(
        "ImmersiveSnap", 0, VOKSettingRepository::ReadWriteAccess, nullptr);
    if (!r) {
        if (ReadAll(file) != bytes) std::abort();  // an unreadable file is never touched
        return 0;
    }
    VOKString text;
    float f = 0;
    int i = 0;
    for (const char* key :
         {"NameOfSnap1", "UserPositionInModel1_X", "TypeOfFilter1", "LastSnapId", "a", ""}) {
        r->ReadSetting(key, &text);
        r->ReadSetting(key, &f, 1);
        r->ReadSetting(key, &i, 1);
    }
    int id = 3;
    r->WriteSetting("LastSnapId", &id, 1, 0);
    if (r->SaveRepository(nullptr) == 1) {
        VOKSettingRepository::CloseAll();
        VOKSettingRepository* again = VOKSettingRepository::GetRepository(
            "ImmersiveSnap", 0, VOKSettingRepository::ReadWriteAccess, nullptr);
        int back = 0;
        if (!again || again->ReadSetting("LastSnapId", &back, 1) != 1 || back != 3) std::abort();
    }
    return 0;
}
