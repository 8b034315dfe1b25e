// Choosing the settings folder through the C interface: an absolute folder, chosen before the
// stored snaps are first used, is where they are stored; anything else is refused and changes
// nothing. Its own program, so that nothing has used the stored snaps before it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VOKImmersiveCameraBaseC.h"
#include "VOKTestSupport.h"

namespace voktest {
namespace {

class CSettingsFolderTest : public SettingsFixture {};

TEST_F(CSettingsFolderTest, AnAbsoluteFolderChosenBeforeFirstUseHoldsTheSnaps) {
    namespace fs = std::filesystem;
    VOKSettingRepository::SetStorageDirectory(nullptr);  // the interface chooses, not the fixture
    const fs::path chosen = dir / "chosen";
    for (const char* refused :
         {static_cast<const char*>(nullptr), "", "relative/folder", "\xff\xfe", "./here"})
        EXPECT_EQ(VOKC_SetSettingsDirectory(refused), VOKC_E_INVALIDARG)
            << (refused ? refused : "null");
    ASSERT_EQ(VOKC_SetSettingsDirectory(chosen.u8string().c_str()), VOKC_S_OK);

    VOKCManager* manager = nullptr;
    ASSERT_EQ(VOKC_GetInstance(&manager), VOKC_S_OK);
    // In use now: the folder stays.
    EXPECT_EQ(VOKC_SetSettingsDirectory((dir / "other").u8string().c_str()), VOKC_E_FAIL);
    char problem[256];
    ASSERT_EQ(VOKC_GetLastProblem(problem, sizeof problem, nullptr), VOKC_S_OK);
    EXPECT_NE(std::string(problem).find("before"), std::string::npos) << problem;

    VOKCSnap snap;
    VOKC_InitSnap(&snap);
    ASSERT_EQ(VOKC_SetSettingsImmersiveSnap(manager, 1, &snap, 0, "here", ""), VOKC_S_OK);
    EXPECT_TRUE(fs::exists(chosen / "ImmersiveSnap.toml"));
    EXPECT_FALSE(fs::exists(dir / "other"));
    EXPECT_EQ(VOKC_DestroyInstance(manager), VOKC_S_OK);
}

}  // namespace
}  // namespace voktest
