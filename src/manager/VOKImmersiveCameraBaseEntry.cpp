#include "VOKImmersiveCameraBaseMarker.h"

int TALVERIN_ZEPH2_INTERNAL_VOKImmersiveCameraBase() {
    return 1;
}

#if defined(_WIN32)
#include <windows.h>

// Loading does no work of its own beyond declining per-thread notifications.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
#endif
