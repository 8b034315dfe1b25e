#include <gmock/gmock.h>

#include "VOKChildProcess.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"
#include "VOKMatchers.h"

using voktest::IsSameVector;
using SecondProcessTest = voktest::ManagerFixture;

TEST_F(SecondProcessTest, SnapsAndTheLastIdentifierCrossProcesses) {
    // Another process saves; this one, started afresh, finds what it saved.
    ASSERT_EQ(voktest::RunToEnd(VOK_SETTINGS_CHILD, {"save", dir.u8string()}), 0);
    VOKImmersiveSnapManager& fresh = RestartProcess();
    EXPECT_EQ(fresh.IsSnapAtIndex(4), S_OK);
    VOKImmersiveSnap* snap = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString name, comment;
    ASSERT_EQ(fresh.GetSettingsImmersiveSnap(4, &snap, &filter, name, comment), S_OK);
    EXPECT_EQ(filter->GetType(), PointOfInterestFilter);
    EXPECT_THAT(snap->_userPositionInModel, IsSameVector(VOKMathVectorf(1, 2, 3)));
    EXPECT_STREQ(name.CastToCharPtr(), "from the child");
    snap->Release();
    filter->Release();
    int last = -1;
    EXPECT_EQ(fresh.GetSettingsLastImmersiveSnapId(last), S_OK);
    EXPECT_EQ(last, 7);

    // This process replaces it; a new process finds the replacement.
    VOKImmersiveSnap mine;
    mine._scaleFromVirtualToReal = 0.25f;
    VOKImmersiveViewpointRestoreFilter viewpoint;
    VOKString myName("from the parent");
    ASSERT_EQ(fresh.SetSettingsImmersiveSnap(4, &mine, &viewpoint, myName, comment), S_OK);
    ASSERT_EQ(fresh.SetSettingsLastImmersiveSnapId(9), S_OK);
    EXPECT_EQ(voktest::RunToEnd(VOK_SETTINGS_CHILD, {"check", dir.u8string()}), 0);
}
