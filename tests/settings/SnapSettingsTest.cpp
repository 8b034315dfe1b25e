/*
 * Exercises how a snap manager keeps snaps, with a filter type, a name, a comment and a last
 * identifier, in a setting repository, and how it reads them back. Tests save through the manager,
 * then look from two sides: at what the manager answers, and straight at the repository's keys,
 * which KeysOf spells out. Rebuilding the manager with RestartProcess separates what storage holds
 * from what the manager's table in memory says. Failures are injected through static switches,
 * which have to be turned off before a later step can succeed. A loaded snap and filter belong to
 * the test, which hands them back through Dispose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VOKCountingFilter.h"
#include "VOKImmersivePointOfInterestRestoreFilter.h"
#include "VOKImmersiveScreenInModelRestoreFilter.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"

using voktest::Near;
using voktest::Same;

namespace {
// Asks for the repository again on each call instead of keeping the pointer, so none is held
// across a RestartProcess or a change of the injected faults.
VOKSettingRepository& Repository() {
    VOKSettingRepository* r = VOKSettingRepository::GetRepository(
        "ImmersiveSnap", 0, VOKSettingRepository::ReadWriteAccess, nullptr);
    EXPECT_NE(r, nullptr);
    return *r;
}

// The sixteen keys of an index, in their stored order, with their kinds.
struct Key {
    std::string text;
    char kind;  // 's' string, 'f' float, 'i' int
};
// The count is 2 texts + 4 groups of 3 floats + 1 scale + 1 filter type = 16. The index stands
// before the suffix, as in "UserOrientationInModel5_P". It is not range checked, which lets a test
// look for keys of the refused indices 0 and 11 too.
std::vector<Key> KeysOf(int index) {
    const std::string i = std::to_string(index);
    std::vector<Key> keys = {{"NameOfSnap" + i, 's'}, {"Comment" + i, 's'}};
    for (const char* group : {"UserPositionInModel", "UserOrientationInModel",
                              "ScreenPositionInModel", "ScreenInModelOrientation"}) {
        // The group's name picks its suffixes. An orientation gets just three floats although the
        // snap holds it as three directions of three components, so a load has to rebuild it; that
        // is why the tests compare orientations with Near and positions with Same.
        const bool position = std::string(group).find("Position") != std::string::npos;
        for (const char* suffix : position ? std::vector<const char*>{"_X", "_Y", "_Z"}
                                           : std::vector<const char*>{"_H", "_P", "_R"})
            keys.push_back({group + i + suffix, 'f'});
    }
    keys.push_back({"ScaleFromVirtualToReal" + i, 'f'});
    keys.push_back({"TypeOfFilter" + i, 'i'});
    return keys;
}

// How many of the index's sixteen entries are present with their kind.
int PresentEntries(int index) {
    int present = 0;
    for (const Key& key : KeysOf(index)) {
        VOKString s;
        float f;
        int i;
        const char* k = key.text.c_str();
        // The sum is a count because ReadSetting returns 1 for an entry it finds and 0 for an
        // absent one. The values read are dropped.
        present += key.kind == 's'   ? Repository().ReadSetting(k, &s)
                   : key.kind == 'f' ? Repository().ReadSetting(k, &f, 1)
                                     : Repository().ReadSetting(k, &i, 1);
    }
    return present;
}

// A captured-looking snap: orthonormal right-handed orientations, pitch inside (-pi/2, pi/2).
VOKImmersiveSnap SampleSnap() {
    VOKImmersiveSnap snap;
    snap._userPositionInModel = {0.25f, 1.75f, -3};
    // The directions have length 1 (0.36 + 0.64) and the third is minus the cross product of the
    // first two: (0.6, 0.8, 0) x (0, 0, 1) = (0.8, -0.6, 0). Changed values must keep this, since
    // three stored numbers cannot carry nine independent components and the loaded orientation
    // would no longer match.
    snap._userOrientationInModel[0] = {0.6f, 0.8f, 0};
    snap._userOrientationInModel[1] = {0, 0, 1};
    snap._userOrientationInModel[2] = {-0.8f, 0.6f, 0};  // looking along -x, +y
    // A tiny value, a negative zero and a value with many digits: storage that rounded or went
    // through short decimal text would change at least one of them.
    snap._screenPositionInModel = {1e-30f, -0.0f, 12345.678f};
    snap._screenInModelOrientation[0] = {-1, 0, 0};
    snap._screenInModelOrientation[1] = {0, 0, 1};
    snap._screenInModelOrientation[2] = {0, -1, 0};
    snap._scaleFromVirtualToReal = 0.3f;
    return snap;
}

using voktest::CountingFilter;

// Adds a default filter, name and comment, and the save and load helpers. Save reads the name and
// comment members at the time of the call, so a test changes what is stored by assigning to them
// first.
class SnapSettingsTest : public voktest::ManagerFixture {
protected:
    VOKImmersiveViewpointRestoreFilter viewpointFilter;
    VOKString name{"Lobby"};
    VOKString comment{"from the door"};

    // The snap is taken by value, so the manager gets the address of a copy that ends with this
    // call, and a test can pass a temporary.
    HRESULT Save(int index, VOKImmersiveSnap snap = SampleSnap()) {
        return Manager().SetSettingsImmersiveSnap(index, &snap, &viewpointFilter, name, comment);
    }
    // The result of one load. When snap and filter are set, the holder owns a reference to each
    // and must pass the struct to Dispose once.
    struct Loaded {
        HRESULT status;
        VOKImmersiveSnap* snap;
        VOKImmersiveRestoreFilter* filter;
        VOKString name, comment;
    };
    Loaded Load(int index) {
        // The strings start with marker text so that a test can tell a load that emptied them from
        // one that left them alone. The null pointers let Dispose run after a failed load as well.
        Loaded l{E_FAIL, nullptr, nullptr, "caller's name", "caller's comment"};
        l.status = Manager().GetSettingsImmersiveSnap(index, &l.snap, &l.filter, l.name, l.comment);
        return l;
    }
    static void Dispose(Loaded& l) {
        if (l.snap) l.snap->Release();
        if (l.filter) l.filter->Release();
    }
};
}  // namespace

TEST_F(SnapSettingsTest, SavedSnapTakesSixteenKeysOfItsIndexOnly) {
    ASSERT_EQ(Save(3), S_OK);
    ASSERT_EQ(Save(10), S_OK);
    EXPECT_EQ(PresentEntries(3), 16);
    EXPECT_EQ(PresentEntries(10), 16);
    EXPECT_EQ(PresentEntries(1), 0);  // "NameOfSnap1" is not a prefix of index 10's keys
    VOKString stored;
    ASSERT_EQ(Repository().ReadSetting("NameOfSnap3", &stored), 1);
    EXPECT_STREQ(stored.CastToCharPtr(), "Lobby");
    int type = -1;
    ASSERT_EQ(Repository().ReadSetting("TypeOfFilter10", &type, 1), 1);
    // viewpointFilter reports type 1; the screen filter is 0 and the point of interest filter 2,
    // as the next test relies on.
    EXPECT_EQ(type, 1);
    float scale = 0;
    ASSERT_EQ(Repository().ReadSetting("ScaleFromVirtualToReal3", &scale, 1), 1);
    EXPECT_EQ(scale, 0.3f);

    ASSERT_EQ(Manager().SetSettingsLastImmersiveSnapId(4), S_OK);
    int last = -1;
    ASSERT_EQ(Repository().ReadSetting("LastSnapId", &last, 1), 1);
    EXPECT_EQ(last, 4);
}

TEST_F(SnapSettingsTest, SaveThenLoadUnderEveryFilter) {
    VOKImmersiveScreenInModelRestoreFilter screen;
    VOKImmersivePointOfInterestRestoreFilter poi;
    VOKImmersiveRestoreFilter* filters[] = {&screen, &viewpointFilter, &poi};
    // The position in the array is also the type expected from GetType, so the order of filters
    // matters. Types 0, 1 and 2 go to indices 4, 5 and 6.
    for (int type = 0; type < 3; ++type) {
        VOKImmersiveSnap snap = SampleSnap();
        const int index = 4 + type;
        ASSERT_EQ(Manager().SetSettingsImmersiveSnap(index, &snap, filters[type], name, comment),
                  S_OK);
        EXPECT_EQ(Manager().IsSnapAtIndex(index), S_OK);
        Loaded l = Load(index);
        ASSERT_EQ(l.status, S_OK);
        ASSERT_NE(l.snap, nullptr);
        ASSERT_NE(l.filter, nullptr);
        EXPECT_EQ(l.filter->GetType(), type);
        EXPECT_STREQ(l.name.CastToCharPtr(), "Lobby");
        EXPECT_STREQ(l.comment.CastToCharPtr(), "from the door");
        // Positions and scale exactly; orientations within float rounding.
        EXPECT_TRUE(Same(l.snap->_userPositionInModel, snap._userPositionInModel));
        EXPECT_TRUE(Same(l.snap->_screenPositionInModel, snap._screenPositionInModel));
        // Checked apart because -0.0f == 0.0f holds, so an ordinary comparison would not notice a
        // lost sign.
        EXPECT_TRUE(std::signbit(l.snap->_screenPositionInModel.y));
        EXPECT_EQ(l.snap->_scaleFromVirtualToReal, snap._scaleFromVirtualToReal);
        for (int n = 0; n < 3; ++n) {
            EXPECT_TRUE(Near(l.snap->_userOrientationInModel[n], snap._userOrientationInModel[n]));
            EXPECT_TRUE(
                Near(l.snap->_screenInModelOrientation[n], snap._screenInModelOrientation[n]));
        }
        // Loaded while l still holds its snap. Were l released first, the allocator could hand out
        // the same address again and the comparison would mean nothing.
        Loaded again = Load(index);
        EXPECT_NE(again.snap, l.snap);  // every load gives new objects
        Dispose(again);
        Dispose(l);
    }
}

TEST_F(SnapSettingsTest, SnapsSurviveANewManagerAndTheScanReleasesWhatItLoads) {
    ASSERT_EQ(Save(2), S_OK);
    ASSERT_EQ(Save(7), S_OK);
    ASSERT_EQ(Manager().SetSettingsLastImmersiveSnapId(7), S_OK);
    // Taken after the saves. Objects that the new manager loads from indices 2 and 7 while it
    // fills its table, and fails to release, would show as a higher count after the restart.
    const long liveBefore = VOKBaseUnknown::GetLiveObjectCount();
    VOKImmersiveSnapManager& fresh = RestartProcess();
    EXPECT_EQ(VOKBaseUnknown::GetLiveObjectCount(), liveBefore);  // the new manager replaces one
    for (int index = 1; index <= 10; ++index)
        EXPECT_EQ(fresh.IsSnapAtIndex(index), index == 2 || index == 7 ? S_OK : E_FAIL) << index;
    int last = -1;
    EXPECT_EQ(fresh.GetSettingsLastImmersiveSnapId(last), S_OK);
    EXPECT_EQ(last, 7);
}

TEST_F(SnapSettingsTest, SavingReplacesAndAcceptsAnEmptyComment) {
    ASSERT_EQ(Save(3), S_OK);
    VOKImmersiveSnap second = SampleSnap();
    second._scaleFromVirtualToReal = 2;
    // An empty comment is valid, unlike an empty name, and has to overwrite the "from the door"
    // stored by the first save instead of being skipped.
    comment = "";
    name = "Stage";
    ASSERT_EQ(Save(3, second), S_OK);
    Loaded l = Load(3);
    ASSERT_EQ(l.status, S_OK);
    EXPECT_EQ(l.snap->_scaleFromVirtualToReal, 2);
    EXPECT_STREQ(l.name.CastToCharPtr(), "Stage");
    EXPECT_STREQ(l.comment.CastToCharPtr(), "");
    Dispose(l);
}

TEST_F(SnapSettingsTest, BadArgumentsWriteNothing) {
    VOKImmersiveSnap snap;
    VOKString empty;
    EXPECT_EQ(Manager().SetSettingsImmersiveSnap(0, &snap, &viewpointFilter, name, comment),
              E_INVALIDARG);
    EXPECT_EQ(Manager().SetSettingsImmersiveSnap(11, &snap, &viewpointFilter, name, comment),
              E_INVALIDARG);
    EXPECT_EQ(Manager().SetSettingsImmersiveSnap(1, nullptr, &viewpointFilter, name, comment),
              E_INVALIDARG);
    EXPECT_EQ(Manager().SetSettingsImmersiveSnap(1, &snap, nullptr, name, comment), E_INVALIDARG);
    // An empty name gives E_FAIL, not E_INVALIDARG. A removed index has all its entries with
    // cleared values; type 0 and an empty comment also occur in snaps that load, which leaves the
    // empty name to tell a free index from a used one.
    EXPECT_EQ(Manager().SetSettingsImmersiveSnap(1, &snap, &viewpointFilter, empty, comment),
              E_FAIL);
    EXPECT_EQ(Manager().RemoveSettingsImmersiveSnap(0), E_INVALIDARG);
    EXPECT_EQ(Manager().RemoveSettingsImmersiveSnap(11), E_INVALIDARG);
    EXPECT_EQ(Manager().SetSettingsLastImmersiveSnapId(-1), E_INVALIDARG);
    // Runs from 0 to 11 to cover the two refused indices as well: a call that wrote first and
    // checked the range afterwards would leave keys there.
    for (int index = 0; index <= 11; ++index) EXPECT_EQ(PresentEntries(index), 0);
    int last = -5;
    EXPECT_EQ(Manager().GetSettingsLastImmersiveSnapId(last), S_OK);
    // With no identifier stored the call succeeds and gives 0, replacing the caller's -5.
    EXPECT_EQ(last, 0);
    EXPECT_EQ(Manager().IsSnapAtIndex(1), E_FAIL);

    // A load's bad arguments leave the caller's objects as they were.
    VOKImmersiveSnap* s = &snap;
    VOKImmersiveRestoreFilter* f = &viewpointFilter;
    VOKString n("keep"), c("keep too");
    EXPECT_EQ(Manager().GetSettingsImmersiveSnap(1, nullptr, &f, n, c), E_INVALIDARG);
    EXPECT_EQ(Manager().GetSettingsImmersiveSnap(1, &s, nullptr, n, c), E_INVALIDARG);
    EXPECT_EQ(Manager().GetSettingsImmersiveSnap(0, &s, &f, n, c), E_INVALIDARG);
    EXPECT_EQ(Manager().GetSettingsImmersiveSnap(11, &s, &f, n, c), E_INVALIDARG);
    EXPECT_EQ(s, &snap);
    EXPECT_EQ(f, &viewpointFilter);
    EXPECT_STREQ(n.CastToCharPtr(), "keep");
    EXPECT_STREQ(c.CastToCharPtr(), "keep too");
}

TEST_F(SnapSettingsTest, LoadFailuresHandOutNothing) {
    // Never written: both out-pointers null, name and comment emptied.
    Loaded never = Load(5);
    EXPECT_EQ(never.status, E_FAIL);
    EXPECT_EQ(never.snap, nullptr);
    EXPECT_EQ(never.filter, nullptr);
    EXPECT_STREQ(never.name.CastToCharPtr(), "");
    EXPECT_STREQ(never.comment.CastToCharPtr(), "");

    // Everything but the filter type: the stored name and comment stay in the caller's strings.
    for (const Key& key : KeysOf(6)) {
        float zero = 0;
        if (key.kind == 'f') {
            ASSERT_EQ(Repository().WriteSetting(key.text.c_str(), &zero, 1, 0), 1);
        }
    }
    // With the thirteen floats above, the two texts make fifteen of the sixteen entries;
    // TypeOfFilter6 alone is absent. The load still fails but has already filled in the texts, so
    // a caller must go by the status and not by whether the name is empty.
    ASSERT_EQ(Repository().WriteSetting("NameOfSnap6", &name, 0), 1);
    ASSERT_EQ(Repository().WriteSetting("Comment6", &comment, 0), 1);
    Loaded partial = Load(6);
    EXPECT_EQ(partial.status, E_FAIL);
    EXPECT_EQ(partial.snap, nullptr);
    EXPECT_STREQ(partial.name.CastToCharPtr(), "Lobby");
    EXPECT_STREQ(partial.comment.CastToCharPtr(), "from the door");

    // A stored type outside 0..2.
    for (int bad : {3, -1}) {
        // Saved afresh in each pass, so that the type written over it next, behind the manager's
        // back, is the one thing wrong with the index.
        ASSERT_EQ(Save(8), S_OK);
        ASSERT_EQ(Repository().WriteSetting("TypeOfFilter8", &bad, 1, 0), 1);
        Loaded unknown = Load(8);
        EXPECT_EQ(unknown.status, E_FAIL) << bad;
        EXPECT_EQ(unknown.snap, nullptr);
        EXPECT_EQ(unknown.filter, nullptr);
    }

    // No memory for the snap, then for the filter.
    for (int failing = 1; failing <= 2; ++failing) {
        ASSERT_EQ(Save(9), S_OK);
        VOKBaseUnknown::FailNextAllocations(failing);
        Loaded starved = Load(9);
        // Turned off straight after the load, before the checks, so that no pending failure
        // reaches the allocations of the next pass or of a later test.
        VOKBaseUnknown::FailNextAllocations(0);
        EXPECT_EQ(starved.status, E_FAIL) << failing;
        EXPECT_EQ(starved.snap, nullptr);
        EXPECT_EQ(starved.filter, nullptr);
    }
}

TEST_F(SnapSettingsTest, RemovingClearsTheSixteenEntries) {
    ASSERT_EQ(Save(6), S_OK);
    ASSERT_EQ(Manager().RemoveSettingsImmersiveSnap(6), S_OK);
    EXPECT_EQ(Manager().IsSnapAtIndex(6), E_FAIL);
    Loaded l = Load(6);
    EXPECT_EQ(l.status, E_FAIL);
    EXPECT_STREQ(l.name.CastToCharPtr(), "");
    EXPECT_STREQ(l.comment.CastToCharPtr(), "");
    // Removal overwrites the entries and does not delete them, so a removed index still counts
    // sixteen, while one that was never written counts 0.
    ASSERT_EQ(PresentEntries(6), 16);
    for (const Key& key : KeysOf(6)) {
        const char* k = key.text.c_str();
        if (key.kind == 'f') {
            float f = -1;
            Repository().ReadSetting(k, &f, 1);
            // rfind with position 0 tests for a prefix: "ScaleFromVirtualToReal6" matches and must
            // be 1, while the position and orientation keys must be 0. Starting f at -1 makes a
            // read that gave nothing fail in both cases.
            EXPECT_EQ(f, key.text.rfind("Scale", 0) == 0 ? 1.0f : 0.0f) << k;
        } else if (key.kind == 'i') {
            int i = -1;
            Repository().ReadSetting(k, &i, 1);
            EXPECT_EQ(i, 0);
        }
    }
    // Removing an index that holds nothing still writes the cleared entries.
    EXPECT_EQ(Manager().RemoveSettingsImmersiveSnap(9), S_OK);
    EXPECT_EQ(PresentEntries(9), 16);
    // The new manager must not take the sixteen cleared entries for a snap just because they are
    // present.
    EXPECT_EQ(RestartProcess().IsSnapAtIndex(6), E_FAIL);
}

TEST_F(SnapSettingsTest, AFailedWritePutsTheIndexBackInTheOpenRepository) {
    ASSERT_EQ(Save(4), S_OK);
    // This is the seventh of the sixteen keys, so entries are written both before and after the
    // one that fails, and undoing the save has to cover them all.
    VOKSettingRepository::FailWritesOfKey("UserOrientationInModel5_P");
    EXPECT_EQ(Save(5), E_FAIL);
    EXPECT_EQ(Manager().IsSnapAtIndex(5), E_FAIL);
    // The index reads as never written again: none of the fifteen writes that worked is left.
    Loaded free = Load(5);
    EXPECT_EQ(free.status, E_FAIL);
    EXPECT_STREQ(free.name.CastToCharPtr(), "");
    EXPECT_STREQ(free.comment.CastToCharPtr(), "");
    EXPECT_EQ(PresentEntries(5), 0);

    // Changed so that anything left over from the failed save below would show as "Stage" instead
    // of "Lobby".
    name = "Stage";
    VOKSettingRepository::FailWritesOfKey("NameOfSnap4");
    EXPECT_EQ(Save(4, VOKImmersiveSnap()), E_FAIL);
    // Here the comment's write fails while the name's can succeed, so the removal has to put the
    // old name back. Unlike index 5, this index held a snap, and going back means its old values,
    // not absent entries.
    VOKSettingRepository::FailWritesOfKey("Comment4");
    EXPECT_EQ(Manager().RemoveSettingsImmersiveSnap(4), E_FAIL);
    EXPECT_EQ(Manager().IsSnapAtIndex(4), S_OK);  // the table keeps what it said
    VOKSettingRepository::ClearInjectedFaults();
    Loaded kept = Load(4);
    ASSERT_EQ(kept.status, S_OK);
    EXPECT_STREQ(kept.name.CastToCharPtr(), "Lobby");
    EXPECT_EQ(kept.snap->_scaleFromVirtualToReal, 0.3f);
    Dispose(kept);
}

TEST_F(SnapSettingsTest, TextThatCannotBeStoredFailsBeforeAnythingIsWritten) {
    ASSERT_EQ(Save(2), S_OK);
    // Stored text has to be well-formed UTF-8, and each of these breaks that rule.
    const char* refused[] = {"caf\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                             "cut \xE2\x82"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // The bad text is tried once as the name and once as the comment, with the other one
        // acceptable, so that both arguments are shown to be checked.
        for (bool asName : {true, false}) {
            name = asName ? text : "Stage";
            comment = asName ? "fine" : text;
            CountingFilter counting;
            VOKImmersiveSnap snap = SampleSnap();
            // Index 2 holds a snap and index 3 does not: a refusal must neither damage the one nor
            // leave entries in the other.
            for (int index : {2, 3})
                EXPECT_EQ(
                    Manager().SetSettingsImmersiveSnap(index, &snap, &counting, name, comment),
                    E_FAIL);
            EXPECT_EQ(counting.calls, 0);  // refused with the arguments, before GetType
        }
    }
    EXPECT_EQ(PresentEntries(3), 0);
    EXPECT_EQ(Manager().IsSnapAtIndex(2), S_OK);
    Loaded kept = Load(2);
    ASSERT_EQ(kept.status, S_OK);
    // The members name and comment hold other text by now, so "Lobby" can only come from the first
    // save.
    EXPECT_STREQ(kept.name.CastToCharPtr(), "Lobby");
    EXPECT_STREQ(kept.comment.CastToCharPtr(), "from the door");
    Dispose(kept);
    // Code points at the edges of each length, one byte to four, are text that can be stored.
    comment = "";
    name = "\x7F \xC2\x80 \xE0\xA0\x80 \xED\x9F\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF";
    EXPECT_EQ(Save(3), S_OK);
}

// Storage is faithful to values that are not finite: they are stored and, in a new process, load
// back as they were (positions and scale bit for bit, an orientation as not finite); it is restore
// that refuses such a snap, before it moves anything.
TEST_F(SnapSettingsTest, ValuesThatAreNotFiniteStoreAndLoadBackAndAreNotRestored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    VOKImmersiveSnap odd = SampleSnap();
    odd._userPositionInModel.x = nan;
    odd._screenPositionInModel.z = -inf;
    odd._scaleFromVirtualToReal = inf;
    odd._screenInModelOrientation[2].y = nan;
    ASSERT_EQ(Save(6, odd), S_OK);
    RestartProcess();
    Loaded l = Load(6);
    ASSERT_EQ(l.status, S_OK);
    EXPECT_TRUE(std::isnan(l.snap->_userPositionInModel.x));
    EXPECT_EQ(l.snap->_userPositionInModel.y, odd._userPositionInModel.y);
    EXPECT_EQ(l.snap->_screenPositionInModel.z, -inf);
    EXPECT_EQ(l.snap->_scaleFromVirtualToReal, inf);
    // The orientation is rebuilt from three stored numbers, so the one NaN put in need not come
    // back in the same component. The test asks only that some component is not finite.
    bool orientationFinite = true;
    for (const VOKMathDirectionf& d : l.snap->_screenInModelOrientation)
        orientationFinite =
            orientationFinite && std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z);
    EXPECT_FALSE(orientationFinite);

    VOK3DViewer viewer;
    // Kept as a copy from before the call, to show that the refused restore did not move the
    // viewpoint.
    const VOKMathPointf eye = viewer.GetMain3DViewpoint().GetEyePosition();
    EXPECT_EQ(Manager().RestoreImmersiveSnap(l.snap, l.filter, &viewer), E_INVALIDARG);
    EXPECT_TRUE(Same(viewer.GetMain3DViewpoint().GetEyePosition(), eye));
    Dispose(l);
}

TEST_F(SnapSettingsTest, AFilterOfAnyTypeIsSavedAsItsNumberAndOnlyTheThreeLoad) {
    for (int type : {-1, 3, int(PointOfInterestFilter)}) {
        SCOPED_TRACE(type);
        CountingFilter numbered(type);
        VOKImmersiveSnap snap = SampleSnap();
        ASSERT_EQ(Manager().SetSettingsImmersiveSnap(7, &snap, &numbered, name, comment), S_OK);
        // One save asks the filter for its type exactly once, so the number stored is the one
        // answer it gave, even for a filter whose answer could change between calls.
        EXPECT_EQ(numbered.calls, 1);
        int stored = 99;
        ASSERT_EQ(Repository().ReadSetting("TypeOfFilter7", &stored, 1), 1);
        EXPECT_EQ(stored, type);
        Loaded l = Load(7);
        // Saving takes the type as it comes and loading judges it: -1 and 3 are stored but cannot
        // be loaded, while 2 can.
        EXPECT_EQ(l.status, type == PointOfInterestFilter ? S_OK : E_FAIL);
        Dispose(l);
    }
}

TEST_F(SnapSettingsTest, AFailedSaveIsAFailureAndTheTableKeepsItsValue) {
    ASSERT_EQ(Save(2), S_OK);
    // The 1 acts as a switch and not as a count: the save, the removal and the identifier below
    // all fail until ClearInjectedFaults.
    VOKSettingRepository::FailSaves(1);
    EXPECT_EQ(Save(3), E_FAIL);
    // The table follows storage only after success. The failed save leaves index 3 free and the
    // failed removal leaves index 2 marked.
    EXPECT_EQ(Manager().IsSnapAtIndex(3), E_FAIL);
    EXPECT_EQ(Manager().RemoveSettingsImmersiveSnap(2), E_FAIL);
    EXPECT_EQ(Manager().IsSnapAtIndex(2), S_OK);
    EXPECT_EQ(Manager().SetSettingsLastImmersiveSnapId(3), E_FAIL);
    VOKSettingRepository::ClearInjectedFaults();
    // The other way for the identifier to fail: the write of its one key is refused, with the save
    // fault switched off.
    VOKSettingRepository::FailWritesOfKey("LastSnapId");
    EXPECT_EQ(Manager().SetSettingsLastImmersiveSnapId(3), E_FAIL);
}

TEST_F(SnapSettingsTest, AnUnavailableRepositoryFailsEveryOperation) {
    ASSERT_EQ(Save(2), S_OK);
    VOKSettingRepository::SetUnavailable(1);
    EXPECT_EQ(Save(3), E_FAIL);
    EXPECT_EQ(Manager().IsSnapAtIndex(3), E_FAIL);
    Loaded l = Load(2);
    EXPECT_EQ(l.status, E_FAIL);
    EXPECT_EQ(l.snap, nullptr);
    EXPECT_STREQ(l.name.CastToCharPtr(), "");
    EXPECT_EQ(Manager().RemoveSettingsImmersiveSnap(2), E_FAIL);
    // IsSnapAtIndex answers from the table in memory, so index 2 stays marked although the load
    // above could not reach its snap.
    EXPECT_EQ(Manager().IsSnapAtIndex(2), S_OK);
    EXPECT_EQ(Manager().SetSettingsLastImmersiveSnapId(1), E_FAIL);
    int last = -1;
    EXPECT_EQ(Manager().GetSettingsLastImmersiveSnapId(last), E_FAIL);
    // The identifier is set to 0 on failure too. Since 0 with S_OK means that none was stored, a
    // caller has to check the status to tell the two apart.
    EXPECT_EQ(last, 0);
    // A manager built meanwhile finds nothing.
    VOKImmersiveSnapManager& blind = RestartProcess();
    for (int index = 1; index <= 10; ++index) EXPECT_EQ(blind.IsSnapAtIndex(index), E_FAIL);
    // Must come before the restart, because a manager fills its table when it is built. The snap
    // at index 2 was out of reach, not lost, so the new manager finds it again.
    VOKSettingRepository::SetUnavailable(0);
    EXPECT_EQ(RestartProcess().IsSnapAtIndex(2), S_OK);
}
