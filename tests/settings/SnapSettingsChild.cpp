// A second process for the persistence tests:
//   save DIR               stores a snap at index 4 and the last identifier 7;
//   check DIR              exits 0 when a new manager finds exactly what the parent then stored;
//   other DIR SLOTS LAST   stores the Other reference snap at each index whose letter in SLOTS is
//                          'B', then LAST as the last identifier;
//   expect DIR SLOTS [LAST] SLOTS has one letter per index 1 to 10: 'O' the index holds its old
//                          reference snap, whole; 'B' the Other one, whole; '-' it holds no snap;
//                          '.' not looked at. Exits 0 when a new manager finds that, marks in its
//                          table exactly the indices that hold a snap and, given LAST, reads that
//                          last identifier; else 10 plus the first index found otherwise (30 for
//                          the last identifier), each one found otherwise named on stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VOKHost.h"
#include "VOKImmersiveCameraBase.h"
#include "VOKReferenceSnaps.h"

namespace {
int Save(VOKImmersiveSnapManager& manager) {
    VOKImmersiveSnap snap;
    snap._userPositionInModel = {1, 2, 3};
    snap._scaleFromVirtualToReal = 0.75f;
    VOKImmersivePointOfInterestRestoreFilter filter;
    VOKString name("from the child"), comment("saved by another process");
    if (manager.SetSettingsImmersiveSnap(4, &snap, &filter, name, comment) != S_OK) return 4;
    if (manager.SetSettingsLastImmersiveSnapId(7) != S_OK) return 5;
    return 0;
}

int Check(VOKImmersiveSnapManager& manager) {
    int result = 0;
    VOKImmersiveSnap* snap = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString name, comment;
    int last = -1;
    if (manager.IsSnapAtIndex(4) != S_OK) result = 6;
    if (manager.GetSettingsImmersiveSnap(4, &snap, &filter, name, comment) != S_OK) {
        result = 7;
    } else {
        if (filter->GetType() != ViewpointFilter || snap->_scaleFromVirtualToReal != 0.25f ||
            std::strcmp(name.CastToCharPtr(), "from the parent") != 0)
            result = 8;
        snap->Release();
        filter->Release();
    }
    if (manager.GetSettingsLastImmersiveSnapId(last) != S_OK || last != 9) result = 9;
    return result;
}

int Other(VOKImmersiveSnapManager& manager, const char* slots, int last) {
    if (std::strlen(slots) != 10) return 2;
    for (int index = 1; index <= 10; ++index) {
        if (slots[index - 1] != 'B') continue;
        const voktest::ReferenceSnap other = voktest::MakeOtherProcessSnap(manager, index);
        if (voktest::SaveReferenceSnap(manager, index, other) != S_OK) return 10 + index;
    }
    return manager.SetSettingsLastImmersiveSnapId(last) == S_OK ? 0 : 30;
}

int Expect(VOKImmersiveSnapManager& manager, const char* expected, const char* last) {
    if (std::strlen(expected) != 10) return 2;
    int result = 0;
    for (int index = 1; index <= 10; ++index) {
        const char want = expected[index - 1];
        if (want == '.') continue;
        const bool stored = want == 'O' || want == 'B';
        const bool whole =
            stored &&
            voktest::LoadsAs(manager, index,
                             want == 'O' ? voktest::MakeReferenceSnap(manager, index, false)
                                         : voktest::MakeOtherProcessSnap(manager, index));
        VOKImmersiveSnap* snap = nullptr;
        VOKImmersiveRestoreFilter* filter = nullptr;
        VOKString name, comment;
        const bool none = want == '-' && manager.GetSettingsImmersiveSnap(index, &snap, &filter,
                                                                          name, comment) != S_OK;
        if (snap) snap->Release();
        if (filter) filter->Release();
        const bool marked = manager.IsSnapAtIndex(index) == S_OK;
        if (!(whole || none) || marked != stored) {
            std::fprintf(stderr, "index %d: expected %s, found otherwise (%s in the table)\n",
                         index,
                         want == 'O'   ? "the old snap"
                         : want == 'B' ? "the other process's snap"
                                       : "no snap",
                         marked ? "marked" : "free");
            if (!result) result = 10 + index;
        }
    }
    int found = -1;
    if (last &&
        (manager.GetSettingsLastImmersiveSnapId(found) != S_OK || found != std::atoi(last))) {
        std::fprintf(stderr, "last identifier: expected %s, found %d\n", last, found);
        if (!result) result = 30;
    }
    return result;
}
}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    const bool expect = (argc == 4 || argc == 5) && std::strcmp(mode, "expect") == 0;
    const bool other = argc == 5 && std::strcmp(mode, "other") == 0;
    if (argc != 3 && !expect && !other) return 2;
    VOKSettingRepository::SetStorageDirectory(argv[2]);
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    if (!manager) return 3;
    const int result = expect  ? Expect(*manager, argv[3], argc == 5 ? argv[4] : nullptr)
                       : other ? Other(*manager, argv[3], std::atoi(argv[4]))
                       : std::strcmp(mode, "save") == 0 ? Save(*manager)
                                                        : Check(*manager);
    delete manager;
    if (result) std::fprintf(stderr, "child failed with %d\n", result);
    return result;
}
