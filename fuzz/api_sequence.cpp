// A sequence of library calls decoded from the input: capture, save, load, remove, restore and
// the last identifier, with arbitrary indices, names, floats and injected faults (the host's
// controls, failed allocations, and any file-system call of a save failing once or for good).
// Checks the library's promises as it goes: only the three statuses, the last identifier read
// back as stored, the occupancy table agreeing with what a fresh scan finds (a failed save or
// removal puts its index back), and no base object left behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "VOKHost.h"
#include "VOKImmersiveCameraBase.h"
// The one internal face used: the file-system fault hook, which only builds with tests or fuzz
// targets export, so that a sequence can make a save's storage fail at any step. Everything
// else is driven through the public headers above.
#include "detail/VOKSettingFileSystem.h"

namespace {
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int Index() { return int(Byte() % 14) - 1; }  // -1 .. 12: both edges and beyond
    float Float() {
        std::uint32_t bits = 0;
        for (int n = 0; n < 4; ++n) bits = bits << 8 | Byte();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string Text() {
        std::string s;
        for (int n = Byte() % 12; n > 0; --n) s.push_back(char(Byte()));
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

void Check(HRESULT status) {
    if (status != S_OK && status != E_FAIL && status != E_INVALIDARG) std::abort();
}

// The file-system call that fails, once or until cleared.
int gFailingCall = -1;
bool gFailForGood = false;
int FailCall(VOKSettingFileSystem::Call call, const char*) {
    if (static_cast<int>(call) != gFailingCall) return 0;
    if (!gFailForGood) gFailingCall = -1;
    return 1;
}

const std::string& Directory() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/vok-fuzz-api-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    // Removed when the fuzzer exits (registered after dir, so it runs before dir is destroyed).
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(Directory(), ignored);
                                      }) == 0;
    (void)removedAtExit;
    return dir;
}

// Every index marked in the table holds a snap a fresh manager finds, and the other way round.
void CheckOccupancyAgainstAFreshScan(VOKImmersiveSnapManager*& manager) {
    int marked[11] = {};
    for (int i = 1; i <= 10; ++i) marked[i] = manager->IsSnapAtIndex(i) == S_OK;
    delete manager;
    VOKSettingRepository::CloseAll();
    manager = VOKImmersiveSnapManager::GetInstance();
    if (!manager) std::abort();
    for (int i = 1; i <= 10; ++i)
        if ((manager->IsSnapAtIndex(i) == S_OK) != marked[i]) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(Directory());
    std::filesystem::create_directories(Directory());
    VOKSettingRepository::SetStorageDirectory(Directory().c_str());
    VOKSettingRepository::CloseAll();
    VOKSettingRepository::ClearInjectedFaults();
    const long liveAtStart = VOKBaseUnknown::GetLiveObjectCount();
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    if (!manager) std::abort();

    // A failed directory flush follows the rename: that save's file is in place though the save
    // failed, until a later save writes what the library put back.
    bool renamedThoughFailed = false;
    int lastStored = 0;  // the last identifier a read must give
    {
        Input in(data, size);
        VOK3DViewer viewer;
        VOKViewerTracking tracking;
        VOKImmersiveSnap snap;
        VOKImmersiveViewpointRestoreFilter filter;
        for (int step = 0; step < 64 && !in.Empty(); ++step) {
            switch (in.Byte() % 10) {
                case 0: {  // move the viewer and the head
                    VOKMathDirectionf view(in.Float(), in.Float(), in.Float());
                    VOKMathDirectionf up(in.Float(), in.Float(), in.Float());
                    viewer.GetMain3DViewpoint().SetEyeAndDirections(
                        {in.Float(), in.Float(), in.Float()}, view, up);
                    viewer.GetMain3DViewpoint().SetFocusDistance(in.Float());
                    tracking.SetHeadMatrixInModel(
                        VOK4x4Matrix({in.Float(), 0, 0}, {0, 1, 0}, {0, 0, 1}, {in.Float(), 1, 2}),
                        in.Float());
                    viewer.SetViewpointTracking(in.Byte() & 1 ? &tracking : nullptr);
                    break;
                }
                case 1:
                    Check(manager->CaptureImmersiveSnap(snap, in.Byte() & 1 ? &viewer : nullptr));
                    break;
                case 2: {
                    VOKString name(in.Text().c_str()), comment(in.Text().c_str());
                    const int index = in.Index();
                    const HRESULT status =
                        manager->SetSettingsImmersiveSnap(index, &snap, &filter, name, comment);
                    Check(status);
                    // Text that is not UTF-8 is refused before anything is written.
                    if (status == S_OK && (!VOKStorableText::IsStorable(name) ||
                                           !VOKStorableText::IsStorable(comment)))
                        std::abort();
                    break;
                }
                case 3: {
                    VOKImmersiveSnap* loaded = nullptr;
                    VOKImmersiveRestoreFilter* loadedFilter = nullptr;
                    VOKString name, comment;
                    const HRESULT status = manager->GetSettingsImmersiveSnap(
                        in.Index(), &loaded, &loadedFilter, name, comment);
                    Check(status);
                    if ((status == S_OK) != (loaded && loadedFilter)) std::abort();
                    if (loaded) {
                        Check(manager->RestoreImmersiveSnap(loaded, loadedFilter, &viewer));
                        loaded->Release();
                    }
                    if (loadedFilter) loadedFilter->Release();
                    break;
                }
                case 4:
                    Check(manager->RemoveSettingsImmersiveSnap(in.Index()));
                    break;
                case 5: {
                    // A failed store leaves nothing behind: reads give the one stored before.
                    const int id = int(in.Byte()) - 2;
                    const HRESULT status = manager->SetSettingsLastImmersiveSnapId(id);
                    Check(status);
                    if (status == S_OK) lastStored = id;
                    break;
                }
                case 6: {
                    int id = -1;
                    const HRESULT status = manager->GetSettingsLastImmersiveSnapId(id);
                    Check(status);
                    if (status == S_OK && id != lastStored) std::abort();
                    break;
                }
                case 7: {  // inject a fault
                    const std::uint8_t kind = in.Byte() % 5;
                    if (kind == 0) VOKSettingRepository::FailSaves(1);
                    if (kind == 1) VOKSettingRepository::SetUnavailable(1);
                    if (kind == 2)
                        VOKSettingRepository::FailWritesOfKey(
                            ("Comment" + std::to_string(in.Index())).c_str());
                    if (kind == 3) VOKBaseUnknown::FailNextAllocations(in.Byte() % 3);
                    if (kind == 4) {
                        const std::uint8_t call = in.Byte();
                        gFailingCall = call % 12;
                        gFailForGood = call & 0x80;
                        VOKSettingFileSystem::SetHook(&FailCall);
                        if (gFailingCall ==
                            static_cast<int>(VOKSettingFileSystem::Call::SyncDirectory))
                            renamedThoughFailed = true;
                    }
                    break;
                }
                case 8:
                    VOKSettingRepository::ClearInjectedFaults();
                    VOKBaseUnknown::FailNextAllocations(0);
                    VOKSettingFileSystem::SetHook(nullptr);
                    break;
                case 9:
                    Check(manager->RestoreImmersiveSnap(&snap, &filter, &viewer));
                    break;
            }
        }
    }
    VOKSettingRepository::ClearInjectedFaults();
    VOKBaseUnknown::FailNextAllocations(0);
    VOKSettingFileSystem::SetHook(nullptr);
    if (!renamedThoughFailed) CheckOccupancyAgainstAFreshScan(manager);
    delete manager;
    if (VOKBaseUnknown::GetLiveObjectCount() != liveAtStart) std::abort();
    return 0;
}
