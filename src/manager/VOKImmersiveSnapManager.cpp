#include "VOKImmersiveSnapManager.h"

VOKImmersiveSnapManager* VOKImmersiveSnapManager::_instance = nullptr;
const int VOKImmersiveSnapManager::_maxSnap = 10;

VOKImmersiveSnapManager* VOKImmersiveSnapManager::GetInstance() {
    if (_instance) return _instance;
    // The class-level allocation yields null rather than throwing; the new-expression then
    // constructs nothing. An exception from the constructor returns the memory and passes on.
    VOKImmersiveSnapManager* manager = new VOKImmersiveSnapManager();
    _instance = manager;
    return manager;
}

int VOKImmersiveSnapManager::GetMaxSnapInSettings() { return _maxSnap; }

VOKImmersiveSnapManager::VOKImmersiveSnapManager()
    : VOKBaseUnknown(), _snapAtIndex(nullptr), _trackingServices(0) {
    _snapAtIndex = new int[_maxSnap + 1]();
    try {
        ScanSettings();
    } catch (...) {
        // The table is not a member with a destructor of its own: return it before passing on.
        delete[] _snapAtIndex;
        _snapAtIndex = nullptr;
        throw;
    }
}

VOKImmersiveSnapManager::~VOKImmersiveSnapManager() {
    if (_snapAtIndex) {
        delete[] _snapAtIndex;
        _snapAtIndex = nullptr;
    }
    _instance = nullptr;
}

VOKTrackingServices& VOKImmersiveSnapManager::GetTrackingServices() { return _trackingServices; }

HRESULT VOKImmersiveSnapManager::IsSnapAtIndex(int index) {
    if (index < 1 || index > _maxSnap) return E_INVALIDARG;
    return _snapAtIndex[index] == 1 ? S_OK : E_FAIL;
}

HRESULT VOKImmersiveSnapManager::DumpViewPoint(VOK3DViewer* viewer) {
    return viewer ? S_OK : E_INVALIDARG;
}
