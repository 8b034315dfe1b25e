#pragma once
// A fresh settings directory and a manager built on first use, destroyed at the end of the test
// (before the fixture checks that no base object is left).

#include "VOKImmersiveSnapManager.h"
#include "VOKTestSupport.h"

namespace voktest {

class ManagerFixture : public SettingsFixture {
protected:
    VOKImmersiveSnapManager* manager_ = nullptr;

    VOKImmersiveSnapManager& Manager() {
        if (!manager_) manager_ = VOKImmersiveSnapManager::GetInstance();
        return *manager_;
    }
    // Destroys the manager, as a caller may; the next Manager() builds and scans a new one.
    void DestroyManager() {
        delete manager_;
        manager_ = nullptr;
    }
    // As a new process would: forget open repositories, then build a new manager.
    VOKImmersiveSnapManager& RestartProcess() {
        DestroyManager();
        VOKSettingRepository::CloseAll();
        return Manager();
    }
    void TearDown() override {
        DestroyManager();
        SettingsFixture::TearDown();
    }
};

}  // namespace voktest
