// A caller of the installed package: captures a head-tracked viewer into a snap, saves it to
// slot 1 of a settings directory given on the command line, loads it back and restores it.
#include <cstdio>

#include "VOKHost.h"
#include "VOKImmersiveCameraBase.h"

// Exits with 2 on wrong usage, 1 when a step fails and 0 when the restore succeeds.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vok-consumer SETTINGS_DIR\n");
        return 2;
    }
    // Set before the manager is fetched, so that the save and the load below both use the given
    // directory.
    VOKSettingRepository::SetStorageDirectory(argv[1]);
    VOKImmersiveSnapManager* manager = VOKImmersiveSnapManager::GetInstance();
    if (!manager || TALVERIN_ZEPH2_INTERNAL_VOKImmersiveCameraBase() != 1) return 1;

    VOK3DViewer viewer;
    VOKViewerTracking tracking;
    // The head has the model's axes and stands at (0, 1.7, 2) with scale 1, the same point the eye
    // is given below.
    tracking.SetHeadMatrixInModel(VOK4x4Matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1.7f, 2}), 1);
    viewer.SetViewpointTracking(&tracking);
    viewer.GetMain3DViewpoint().SetEyeAndDirections({0, 1.7f, 2}, {0, 0, -1}, {0, 1, 0});

    VOKImmersiveSnap snap;
    VOKImmersivePointOfInterestRestoreFilter filter;
    VOKString name("consumer"), comment("built against the installed package");
    // The || stops at the first failure, so a snap that was not captured is never saved.
    if (manager->CaptureImmersiveSnap(snap, &viewer) != S_OK ||
        manager->SetSettingsImmersiveSnap(1, &snap, &filter, name, comment) != S_OK) {
        std::fprintf(stderr, "capture or save failed: %s\n",
                     VOKSettingRepository::GetLastProblem());
        return 1;
    }
    // The load fills in both pointers, and the references it gives are released here after the
    // restore.
    VOKImmersiveSnap* loaded = nullptr;
    VOKImmersiveRestoreFilter* loadedFilter = nullptr;
    VOKString loadedName, loadedComment;
    if (manager->GetSettingsImmersiveSnap(1, &loaded, &loadedFilter, loadedName, loadedComment) !=
        S_OK) {
        std::fprintf(stderr, "load failed\n");
        return 1;
    }
    // The status is kept rather than tested at once, so the releases and the delete run whether or
    // not the restore succeeded. The exit code rests on it alone; the eye is printed but not
    // compared.
    const HRESULT restored = manager->RestoreImmersiveSnap(loaded, loadedFilter, &viewer);
    loaded->Release();
    loadedFilter->Release();
    const VOKMathPointf& eye = viewer.GetMain3DViewpoint().GetEyePosition();
    std::printf("snap \"%s\" restored: eye (%.3f, %.3f, %.3f)\n", loadedName.CastToCharPtr(), eye.x,
                eye.y, eye.z);
    // The caller deletes the instance it fetched, after its last use.
    delete manager;
    return restored == S_OK ? 0 : 1;
}
