#include "VOKImmersiveSnapManager.h"

#include "VOKImmersiveSnapLayout.h"

#include <memory>

VOKImmersiveSnapManager* VOKImmersiveSnapManager::_instance = nullptr;
const int VOKImmersiveSnapManager::_maxSnap = VOKImmersiveSnapLayout::kSlotCount;

VOKImmersiveSnapManager* VOKImmersiveSnapManager::GetInstance() {
    if (_instance) return _instance;
    // The class-level allocation yields null rather than throwing; the new-expression then
    // constructs nothing. An exception from the constructor returns the memory and passes on.
    VOKImmersiveSnapManager* manager = new VOKImmersiveSnapManager();
    _instance = manager;
    return manager;
}

int VOKImmersiveSnapManager::GetMaxSnapInSettings() {
    return _maxSnap;
}

VOKImmersiveSnapManager::VOKImmersiveSnapManager()
    : VOKBaseUnknown(), _snapAtIndex(nullptr), _trackingServices(0) {
    // Held by a guard until construction ends: should the scan throw, the table is returned
    // and the exception passes on unchanged.
    std::unique_ptr<int[]> table(new int[_maxSnap + 1]());
    _snapAtIndex = table.get();
    ScanSettings();
    table.release();
}

VOKImmersiveSnapManager::~VOKImmersiveSnapManager() {
    if (_snapAtIndex) {
        delete[] _snapAtIndex;
        _snapAtIndex = nullptr;
    }
    _instance = nullptr;
}

VOKTrackingServices& VOKImmersiveSnapManager::GetTrackingServices() {
    return _trackingServices;
}

HRESULT VOKImmersiveSnapManager::IsSnapAtIndex(int index) {
    if (index < 1 || index > _maxSnap) return E_INVALIDARG;
    return _snapAtIndex[index] == 1 ? S_OK : E_FAIL;
}

HRESULT VOKImmersiveSnapManager::DumpViewPoint(VOK3DViewer* viewer) {
    return viewer ? S_OK : E_INVALIDARG;
}
