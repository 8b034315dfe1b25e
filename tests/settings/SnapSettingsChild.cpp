// A second process for the persistence tests: `save DIR` stores a snap at index 4 and the last
// identifier 7; `check DIR` exits 0 when a new manager finds exactly that.
#include <cstdio>
#include <cstring>

#include "VOKHost.h"
#include "VOKImmersiveCameraBase.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    VOKSettingRepository::SetStorageDirectory(argv[2]);
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    if (!manager) return 3;
    int result = 0;
    if (std::strcmp(argv[1], "save") == 0) {
        VOKImmersiveSnap snap;
        snap._userPositionInModel = {1, 2, 3};
        snap._scaleFromVirtualToReal = 0.75f;
        VOKImmersivePointOfInterestRestoreFilter filter;
        VOKString name("from the child"), comment("saved by another process");
        if (manager->SetSettingsImmersiveSnap(4, &snap, &filter, name, comment) != S_OK) result = 4;
        if (manager->SetSettingsLastImmersiveSnapId(7) != S_OK) result = 5;
    } else {
        VOKImmersiveSnap* snap = nullptr;
        VOKImmersiveRestoreFilter* filter = nullptr;
        VOKString name, comment;
        int last = -1;
        if (manager->IsSnapAtIndex(4) != S_OK) result = 6;
        if (manager->GetSettingsImmersiveSnap(4, &snap, &filter, name, comment) != S_OK) {
            result = 7;
        } else {
            if (filter->GetType() != ViewpointFilter || snap->_scaleFromVirtualToReal != 0.25f ||
                std::strcmp(name.CastToCharPtr(), "from the parent") != 0)
                result = 8;
            snap->Release();
            filter->Release();
        }
        if (manager->GetSettingsLastImmersiveSnapId(last) != S_OK || last != 9) result = 9;
    }
    delete manager;
    if (result) std::fprintf(stderr, "child failed with %d\n", result);
    return result;
}
