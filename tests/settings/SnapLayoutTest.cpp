// The public description of the stored layout: its table and keys, slot inspection against what
// the manager's own load makes of every hand-edited value, and the orientation order.
#include <gmock/gmock.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "VOKImmersiveSnapLayout.h"
#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"
#include "VOKMatchers.h"
#include "VOKMathConstants.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
using voktest::IsNearVector;
using voktest::IsSameVector;
using voktest::kFloatUlpAtOne;

// The text is copied into a std::string before the temporary string that Key returns is destroyed,
// so callers can keep, compare and print the result.
std::string KeyText(int entry, int index) {
    return Layout::Key(entry, index).CastToCharPtr();
}

TEST(SnapLayoutTable, KeysOfIndexThreeInStoredOrder) {
    // The position in this list is the entry number that the rest of the tests use: 0 is the name,
    // 1 the comment, 2 to 14 the floats and 15 the filter type. The index stands ahead of the axis
    // or angle suffix, so entry 5 at index 3 is UserOrientationInModel3_H.
    const std::vector<std::string> expected = {"NameOfSnap3",
                                               "Comment3",
                                               "UserPositionInModel3_X",
                                               "UserPositionInModel3_Y",
                                               "UserPositionInModel3_Z",
                                               "UserOrientationInModel3_H",
                                               "UserOrientationInModel3_P",
                                               "UserOrientationInModel3_R",
                                               "ScreenPositionInModel3_X",
                                               "ScreenPositionInModel3_Y",
                                               "ScreenPositionInModel3_Z",
                                               "ScreenInModelOrientation3_H",
                                               "ScreenInModelOrientation3_P",
                                               "ScreenInModelOrientation3_R",
                                               "ScaleFromVirtualToReal3",
                                               "TypeOfFilter3"};
    std::vector<std::string> keys;
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) keys.push_back(KeyText(entry, 3));
    EXPECT_EQ(keys, expected);
}

TEST(SnapLayoutTable, IndexTenTakesTwoDigitsAndSharesNoKeyWithIndexOne) {
    EXPECT_EQ(KeyText(0, 10), "NameOfSnap10");
    EXPECT_EQ(KeyText(13, 10), "ScreenInModelOrientation10_R");
    // Compares all 16 keys of index 1 with all 16 of index 10, 256 pairs, and not just those of
    // the same entry. Slots share one flat table, so two equal keys would let a save at one index
    // overwrite a value of the other.
    for (int a = 0; a < Layout::kEntryCount; ++a)
        for (int b = 0; b < Layout::kEntryCount; ++b)
            EXPECT_NE(KeyText(a, 1), KeyText(b, 10)) << a << " " << b;
    EXPECT_STREQ(Layout::kLastSnapIdKey, "LastSnapId");
    EXPECT_STREQ(Layout::kRepositoryName, "ImmersiveSnap");
    // The two limits have to move together: the layout accepts the indices 1 to kSlotCount, and
    // the manager's own maximum must name the same last slot.
    EXPECT_EQ(Layout::kSlotCount, VOKImmersiveSnapManager::GetMaxSnapInSettings());
}

TEST(SnapLayoutTable, EntriesAndIndicesOutsideTheirRangeHaveNoKey) {
    // Pairs of entry and index, each with one of the two outside its range: entries run from 0 to
    // 15 and indices from 1 to 10. The answer is an empty text and not a null pointer, which
    // KeyText could not turn into a std::string.
    const int outside[][2] = {{-1, 1}, {Layout::kEntryCount, 1}, {0, 0}, {0, 11}, {0, -3}};
    for (const auto& c : outside) EXPECT_EQ(KeyText(c[0], c[1]), "") << c[0] << " " << c[1];
    EXPECT_EQ(Layout::GetEntry(-1), nullptr);
    EXPECT_EQ(Layout::GetEntry(Layout::kEntryCount), nullptr);
}

TEST(SnapLayoutTable, KindsAndClearedValuesFollowTheEntries) {
    for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
        const Layout::Entry* e = Layout::GetEntry(entry);
        // An assertion that ends the test, because the entry is dereferenced from the next line
        // on.
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(e->prefix);
        // The kinds lie in three blocks: entries 0 and 1 are strings, 2 to 14 floats, and 15 the
        // integer filter type. An entry added inside a block moves the limits of those after it.
        const Layout::Kind kind = entry < Layout::kFirstFloatEntry   ? Layout::StringKind
                                  : entry < Layout::kFilterTypeEntry ? Layout::FloatKind
                                                                     : Layout::IntKind;
        EXPECT_EQ(e->kind, kind);
        EXPECT_GT(std::strlen(e->holds), 0u);
        // The cleared value is the text as it stands in the file, so an empty string includes its
        // two quotes. The scale is the one float that clears to 1.0 instead of 0.0.
        const char* cleared = kind == Layout::StringKind                          ? "\"\""
                              : kind == Layout::IntKind                           ? "0"
                              : entry == Layout::kFirstFloatEntry + Layout::Scale ? "1.0"
                                                                                  : "0.0";
        EXPECT_STREQ(e->cleared, cleared);
    }
    // Together these two lines leave no gap between the floats and the filter type and put nothing
    // after it: 2 + 13 = 15 and 16 - 1 = 15. Float f of a slot is therefore entry kFirstFloatEntry
    // + f.
    EXPECT_EQ(Layout::kFirstFloatEntry + Layout::kFloatCount, Layout::kFilterTypeEntry);
    EXPECT_EQ(Layout::kFilterTypeEntry, Layout::kEntryCount - 1);
}

// A repository whose snap at index 3 the manager saved; the file is then edited by hand, as a
// person would, and read afresh.
class SnapLayoutTest : public voktest::ManagerFixture {
protected:
    // The keys in DamageCases spell this index out as the digit 3. If it changes, they must change
    // with it, or Edit finds no such line in the file.
    static constexpr int kIndex = 3;
    VOKImmersiveViewpointRestoreFilter filter;

    // Both orientations are made of perpendicular unit directions, for example 0.6 * -0.8 + 0.8 *
    // 0.6 = 0, and in both the cross product of direction 0 with direction 2 is direction 1. That
    // is the order the conversion to angles expects. The second is a half turn of heading, at the
    // edge of the angle's range. The coordinates within each position differ, so that exchanged
    // axes show.
    static VOKImmersiveSnap Sample() {
        VOKImmersiveSnap snap;
        snap._userPositionInModel = {0.25f, 1.75f, -3};
        snap._userOrientationInModel[0] = {0.6f, 0.8f, 0};
        snap._userOrientationInModel[1] = {0, 0, 1};
        snap._userOrientationInModel[2] = {-0.8f, 0.6f, 0};
        snap._screenPositionInModel = {1, 2, -0.5f};
        snap._screenInModelOrientation[0] = {-1, 0, 0};
        snap._screenInModelOrientation[1] = {0, 0, 1};
        snap._screenInModelOrientation[2] = {0, -1, 0};
        snap._scaleFromVirtualToReal = 0.3f;
        return snap;
    }
    // The snap is taken by value: the manager gets a pointer to a copy, and the caller's snap
    // stays as it was for the comparisons that follow. The filter is the fixture's member, so each
    // slot saved here has the type ViewpointFilter.
    HRESULT Save(VOKImmersiveSnap snap, const char* name = "Lobby") {
        VOKString text(name), comment("from the door");
        return Manager().SetSettingsImmersiveSnap(kIndex, &snap, &filter, text, comment);
    }
    // Looks the repository up on each call instead of keeping a reference, because Edit and
    // several tests call CloseAll in between. It uses the layout's own repository name, so it
    // reaches the settings that the manager saves.
    static VOKSettingRepository& Repository() {
        VOKSettingRepository* r = VOKSettingRepository::GetRepository(
            Layout::kRepositoryName, 0, VOKSettingRepository::ReadWriteAccess, nullptr);
        EXPECT_NE(r, nullptr);
        return *r;
    }
    // Reads the slot through the layout alone, while Load goes through the manager. Tests that
    // call both can thus see whether the two judge the same stored entries alike.
    Layout::SlotReport Inspect(int index = kIndex) {
        Layout::SlotReport report{};
        EXPECT_EQ(Layout::InspectSlot(Repository(), index, report), S_OK);
        return report;
    }
    // The manager's load of the index: S_OK or E_FAIL, the objects released.
    HRESULT Load() {
        // Both pointers start as null, so that after a failed load the releases below skip an
        // object that was not handed out.
        VOKImmersiveSnap* snap = nullptr;
        VOKImmersiveRestoreFilter* loaded = nullptr;
        VOKString name, comment;
        const HRESULT status =
            Manager().GetSettingsImmersiveSnap(kIndex, &snap, &loaded, name, comment);
        if (snap) snap->Release();
        if (loaded) loaded->Release();
        return status;
    }

    // Replaces the line of key in the settings file with line (none: the entry is taken out),
    // then forgets the open repository, so that the next read parses the edited file.
    void Edit(const std::string& key, const std::string& line) {
        const std::filesystem::path file = dir / (std::string(Layout::kRepositoryName) + ".toml");
        // Reading and writing are both binary, so the line ends of the rows that are kept pass
        // through unchanged on Windows too.
        std::ifstream in(file, std::ios::binary);
        std::string text, row;
        bool found = false;
        while (std::getline(in, row)) {
            // The key must start the row and be followed by " =". Without that ending, Comment1
            // would also match the row of Comment10.
            if (row.rfind(key + " =", 0) == 0) {
                found = true;
                if (!line.empty()) text += line + "\n";
            } else {
                text += row + "\n";
            }
        }
        in.close();
        // A failure here returns from Edit before the file is rewritten, but the calling test goes
        // on with the unedited slot.
        ASSERT_TRUE(found) << key << " is not in the file";
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before CloseAll makes the next reader parse it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        VOKSettingRepository::CloseAll();
    }
};

TEST_F(SnapLayoutTest, NeverWrittenStoredAndClearedSlots) {
    Layout::SlotReport fresh = Inspect();
    EXPECT_EQ(fresh.state, Layout::NeverWritten);
    // -1 stands for no entry at fault, since 0 is already the name.
    EXPECT_EQ(fresh.damagedEntry, -1);
    EXPECT_EQ(fresh.readCount, 0);

    ASSERT_EQ(Save(Sample()), S_OK);
    const Layout::SlotReport stored = Inspect();
    EXPECT_EQ(stored.state, Layout::Stored);
    EXPECT_EQ(stored.damagedEntry, -1);
    EXPECT_EQ(stored.problem, Layout::NoProblem);
    EXPECT_EQ(stored.readCount, Layout::kEntryCount);
    EXPECT_STREQ(stored.values.name.CastToCharPtr(), "Lobby");
    EXPECT_STREQ(stored.values.comment.CastToCharPtr(), "from the door");
    EXPECT_EQ(stored.values.filterType, ViewpointFilter);
    EXPECT_EQ(Inspect(kIndex + 1).state, Layout::NeverWritten);  // its neighbour is untouched

    ASSERT_EQ(Manager().RemoveSettingsImmersiveSnap(kIndex), S_OK);
    const Layout::SlotReport cleared = Inspect();
    EXPECT_EQ(cleared.state, Layout::Cleared);
    // Removal overwrites the entries with their cleared values and does not take them out, so all
    // 16 can still be read. That is what tells a cleared slot from one never written, where the
    // count is 0.
    EXPECT_EQ(cleared.readCount, Layout::kEntryCount);
    EXPECT_STREQ(cleared.values.name.CastToCharPtr(), "");
    EXPECT_STREQ(cleared.values.comment.CastToCharPtr(), "");
    for (int f = 0; f < Layout::kFloatCount; ++f)
        EXPECT_EQ(cleared.values.floats[f], f == Layout::Scale ? 1.0f : 0.0f) << f;
    EXPECT_EQ(cleared.values.filterType, 0);

    // The report is given a state beforehand, so that the loop can see a refused index leave it
    // alone. The indices tried are the nearest ones outside the range, 0 and 11.
    Layout::SlotReport untouched{};
    untouched.state = Layout::Damaged;
    for (int index : {0, Layout::kSlotCount + 1}) {
        EXPECT_EQ(Layout::InspectSlot(Repository(), index, untouched), E_INVALIDARG);
        EXPECT_EQ(untouched.state, Layout::Damaged);
    }
}

TEST_F(SnapLayoutTest, ValuesComeInTheOrderOfTheFloatNames) {
    const VOKImmersiveSnap snap = Sample();
    ASSERT_EQ(Save(snap), S_OK);
    const Layout::SlotReport report = Inspect();
    const float* f = report.values.floats;
    EXPECT_THAT(VOKMathVectorf(f[Layout::UserX], f[Layout::UserY], f[Layout::UserZ]),
                IsSameVector(snap._userPositionInModel));
    EXPECT_THAT(VOKMathVectorf(f[Layout::ScreenX], f[Layout::ScreenY], f[Layout::ScreenZ]),
                IsSameVector(snap._screenPositionInModel));
    EXPECT_EQ(f[Layout::Scale], snap._scaleFromVirtualToReal);
    // The angles are those of the orientations, the same conversion on both sides.
    float h, p, r;
    // Angles are compared with the converted orientation and not with numbers written here. The
    // match can be exact because the save puts the same directions through the same conversion.
    Layout::OrientationToHPR(snap._userOrientationInModel, h, p, r);
    EXPECT_THAT(VOKMathVectorf(f[Layout::UserHeading], f[Layout::UserPitch], f[Layout::UserRoll]),
                IsSameVector(VOKMathVectorf(h, p, r)));
    Layout::OrientationToHPR(snap._screenInModelOrientation, h, p, r);
    EXPECT_THAT(
        VOKMathVectorf(f[Layout::ScreenHeading], f[Layout::ScreenPitch], f[Layout::ScreenRoll]),
        IsSameVector(VOKMathVectorf(h, p, r)));
}

// One hand edit of the saved file: the line that replaces the key's ("" takes it out).
struct EditOf {
    const char* key;
    const char* line;
};
// A set of edits made to a freshly saved slot 3, and the report that inspection must then give.
// The damaged entry is the lowest-numbered one at fault, or -1 when there is none.
struct DamageCase {
    const char* what;
    std::vector<EditOf> edits;
    Layout::SlotState state;
    int damagedEntry;
    Layout::Problem problem;
    // The kind of value found in the file, not the kind the entry should have. The test compares
    // it for OutOfRange as well; in the other rows it is a filler.
    Layout::Kind heldKind;  // looked at for WrongKind only
    // Counts the entries whose value could be taken over. A missing entry, a wrong kind or a
    // number too large for its type each lower it by one, whereas a filter type such as 3 or a NaN
    // was read and is faulted only afterwards, so the count stays 16.
    int readCount;
};

const float kLargest = std::numeric_limits<float>::max();

// Several values sit just past a limit. 16777217 is 2^24 + 1, the first whole number that a float
// cannot hold. 4294967298 is 2^32 + 2, which cut to 32 bits would pass as the valid filter type 2.
// 3.4028235e+38 is as a double slightly above the largest float but rounds to it, so a plain
// comparison with that limit would wrongly refuse it.
std::vector<DamageCase> DamageCases() {
    using L = Layout;
    const L::Kind s = L::StringKind, f = L::FloatKind, i = L::IntKind;
    // Faults are reported by entry number and not by the order of the edits: with the scale (14)
    // infinite and a position (3) NaN, entry 3 is named. A fault also outranks an empty name, so
    // an empty name with filter type 7 is Damaged and not Cleared.
    return {
        {"as saved", {}, L::Stored, -1, L::NoProblem, s, 16},
        {"the name taken out", {{"NameOfSnap3", ""}}, L::Damaged, 0, L::Missing, s, 15},
        {"the comment taken out", {{"Comment3", ""}}, L::Damaged, 1, L::Missing, s, 15},
        {"the filter type taken out", {{"TypeOfFilter3", ""}}, L::Damaged, 15, L::Missing, s, 15},
        {"a name that is a number",
         {{"NameOfSnap3", "NameOfSnap3 = 5"}},
         L::Damaged,
         0,
         L::WrongKind,
         i,
         15},
        {"a position that is text",
         {{"UserPositionInModel3_X", "UserPositionInModel3_X = \"far\""}},
         L::Damaged,
         2,
         L::WrongKind,
         s,
         15},
        {"a filter type that is a float",
         {{"TypeOfFilter3", "TypeOfFilter3 = 1.0"}},
         L::Damaged,
         15,
         L::WrongKind,
         f,
         15},
        {"a scale written as a whole number no float holds",
         {{"ScaleFromVirtualToReal3", "ScaleFromVirtualToReal3 = 16777217"}},
         L::Damaged,
         14,
         L::WrongKind,
         i,
         15},
        {"a heading beyond the float range",
         {{"UserOrientationInModel3_H", "UserOrientationInModel3_H = 1e39"}},
         L::Damaged,
         5,
         L::OutOfRange,
         f,
         15},
        {"a filter type beyond 32 bits",
         {{"TypeOfFilter3", "TypeOfFilter3 = 4294967298"}},
         L::Damaged,
         15,
         L::OutOfRange,
         i,
         15},
        {"filter type -1",
         {{"TypeOfFilter3", "TypeOfFilter3 = -1"}},
         L::Damaged,
         15,
         L::FilterTypeOutOfRange,
         i,
         16},
        {"filter type 3",
         {{"TypeOfFilter3", "TypeOfFilter3 = 3"}},
         L::Damaged,
         15,
         L::FilterTypeOutOfRange,
         i,
         16},
        {"filter type 2",
         {{"TypeOfFilter3", "TypeOfFilter3 = 2"}},
         L::Stored,
         -1,
         L::NoProblem,
         s,
         16},
        {"the largest float, in its shortest and its exact text",
         {{"UserPositionInModel3_X", "UserPositionInModel3_X = 3.4028235e+38"},
          {"ScaleFromVirtualToReal3",
           "ScaleFromVirtualToReal3 = 340282346638528859811704183484516925440.0"},
          {"ScreenPositionInModel3_Z", "ScreenPositionInModel3_Z = -3.4028235e38"}},
         L::Stored,
         -1,
         L::NoProblem,
         s,
         16},
        {"infinity and NaN: stored, the first named, and the snap cannot be restored",
         {{"ScaleFromVirtualToReal3", "ScaleFromVirtualToReal3 = inf"},
          {"UserPositionInModel3_Y", "UserPositionInModel3_Y = nan"}},
         L::Unrestorable,
         3,
         L::NotFinite,
         f,
         16},
        {"an empty name",
         {{"NameOfSnap3", "NameOfSnap3 = \"\""}},
         L::Cleared,
         -1,
         L::NoProblem,
         s,
         16},
        {"an empty name and filter type 7",
         {{"NameOfSnap3", "NameOfSnap3 = \"\""}, {"TypeOfFilter3", "TypeOfFilter3 = 7"}},
         L::Damaged,
         15,
         L::FilterTypeOutOfRange,
         i,
         16},
        {"two faults: the first is named",
         {{"TypeOfFilter3", "TypeOfFilter3 = \"x\""}, {"Comment3", ""}},
         L::Damaged,
         1,
         L::Missing,
         s,
         14},
    };
}

TEST_F(SnapLayoutTest, InspectionNamesTheFirstFaultAndAgreesWithTheLoad) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.what);
        // Saving the sample again at the same index writes back what the previous case changed or
        // took out, so the cases do not depend on their order.
        ASSERT_EQ(Save(Sample()), S_OK);
        // Each edit rewrites the file and closes the repository, so several edits add up. The case
        // without edits skips this and is inspected in the repository that the save left open.
        for (const EditOf& e : c.edits) Edit(e.key, e.line);
        const Layout::SlotReport report = Inspect();
        EXPECT_EQ(report.state, c.state) << Layout::StateName(report.state);
        EXPECT_EQ(report.damagedEntry, c.damagedEntry);
        EXPECT_EQ(report.problem, c.problem) << Layout::ProblemName(report.problem);
        if (c.problem == Layout::WrongKind || c.problem == Layout::OutOfRange) {
            EXPECT_EQ(report.heldKind, c.heldKind) << Layout::KindName(report.heldKind);
        }
        EXPECT_EQ(report.readCount, c.readCount);
        // A snap that cannot be restored still loads: storage keeps what was written.
        EXPECT_EQ(Load() == S_OK,
                  report.state == Layout::Stored || report.state == Layout::Unrestorable)
            << "the load disagrees";
    }
}

TEST_F(SnapLayoutTest, WholeNumbersInFloatEntriesAreJudgedAsTheLoadJudgesThem) {
    // The repository's rule for a float entry written as a whole number decides; inspection
    // and the manager's load follow it alike.
    for (const char* line : {"ScaleFromVirtualToReal3 = 2", "ScaleFromVirtualToReal3 = -0",
                             "ScaleFromVirtualToReal3 = 16777217"}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(Save(Sample()), S_OK);
        Edit("ScaleFromVirtualToReal3", line);
        const Layout::SlotReport report = Inspect();
        // The test does not fix whether 2 or -0 is accepted. It requires both readers to give the
        // same answer, and a refusal to be reported as an integer held in entry 2 + 12 = 14.
        EXPECT_EQ(Load() == S_OK, report.state == Layout::Stored) << "the load disagrees";
        if (report.state != Layout::Stored) {
            EXPECT_EQ(report.damagedEntry, Layout::kFirstFloatEntry + Layout::Scale);
            EXPECT_EQ(report.problem, Layout::WrongKind);
            EXPECT_EQ(report.heldKind, Layout::IntKind);
        }
    }
}

TEST_F(SnapLayoutTest, TheLargestFloatIsStoredAndReadBackExactly) {
    VOKImmersiveSnap snap = Sample();
    // These are the ends of the normal float range, in both signs for the largest. FLT_MIN, about
    // 1.2e-38, would be lost in a text with a fixed number of decimals, and the largest value must
    // not overflow when its text is read back.
    snap._userPositionInModel = {kLargest, -kLargest, FLT_MIN};
    snap._screenPositionInModel = {-kLargest, 0, kLargest};
    snap._scaleFromVirtualToReal = kLargest;
    ASSERT_EQ(Save(snap), S_OK);
    VOKSettingRepository::CloseAll();  // read back from the file, as another process would

    const Layout::SlotReport report = Inspect();
    EXPECT_EQ(report.state, Layout::Stored)
        << Layout::ProblemName(report.problem) << " entry " << report.damagedEntry;
    const float* f = report.values.floats;
    EXPECT_THAT(VOKMathVectorf(f[Layout::UserX], f[Layout::UserY], f[Layout::UserZ]),
                IsSameVector(snap._userPositionInModel));
    EXPECT_THAT(VOKMathVectorf(f[Layout::ScreenX], f[Layout::ScreenY], f[Layout::ScreenZ]),
                IsSameVector(snap._screenPositionInModel));
    EXPECT_EQ(f[Layout::Scale], kLargest);
    EXPECT_EQ(Load(), S_OK);
}

TEST_F(SnapLayoutTest, OrientationEntriesMeetTheConversionInTheOrderZeroTwoOne) {
    // A quarter heading: the conversion's first direction is entry 0, its second (the one that
    // heading and pitch describe) entry 2, its third entry 1.
    VOKMathDirectionf orientation[3];
    // The float nearest to a quarter turn is not exact: its cosine is about -4.4e-8 instead of 0.
    // The directions are therefore compared with a tolerance, unlike the stored values elsewhere.
    Layout::HPRToOrientation(float(VOKPI / 2), 0, 0, orientation);
    EXPECT_THAT(orientation[0], IsNearVector(VOKMathVectorf(0, 1, 0), kFloatUlpAtOne));
    EXPECT_THAT(orientation[1], IsNearVector(VOKMathVectorf(0, 0, 1), kFloatUlpAtOne));
    EXPECT_THAT(orientation[2], IsNearVector(VOKMathVectorf(-1, 0, 0), kFloatUlpAtOne));
    // 9 is far from each expected angle, so an output that the conversion failed to set would be
    // noticed.
    float h = 9, p = 9, r = 9;
    Layout::OrientationToHPR(orientation, h, p, r);
    EXPECT_NEAR(h, VOKPI / 2, voktest::kFloatUlpAtPi);
    EXPECT_NEAR(p, 0, kFloatUlpAtOne);
    EXPECT_NEAR(r, 0, kFloatUlpAtOne);

    // The manager's load builds each orientation with the same function from the stored angles.
    ASSERT_EQ(Save(Sample()), S_OK);
    const Layout::SlotReport report = Inspect();
    const float* f = report.values.floats;
    VOKImmersiveSnap* loaded = nullptr;
    VOKImmersiveRestoreFilter* loadedFilter = nullptr;
    VOKString name, comment;
    ASSERT_EQ(Manager().GetSettingsImmersiveSnap(kIndex, &loaded, &loadedFilter, name, comment),
              S_OK);
    // The expected directions are rebuilt from the stored angles and not taken from Sample,
    // because the trip through angles can change their last bits. With the same function and the
    // same input, the comparison can be exact.
    VOKMathDirectionf user[3], screen[3];
    Layout::HPRToOrientation(f[Layout::UserHeading], f[Layout::UserPitch], f[Layout::UserRoll],
                             user);
    Layout::HPRToOrientation(f[Layout::ScreenHeading], f[Layout::ScreenPitch],
                             f[Layout::ScreenRoll], screen);
    for (int n = 0; n < 3; ++n) {
        EXPECT_THAT(loaded->_userOrientationInModel[n], IsSameVector(user[n])) << n;
        EXPECT_THAT(loaded->_screenInModelOrientation[n], IsSameVector(screen[n])) << n;
    }
    // The caller owns the two objects that a successful load hands out, and releases them.
    loaded->Release();
    loadedFilter->Release();
}

// Callers built against the first release still reach the conversions through the overloads that
// take a manager; they give the same bits and leave the manager alone.
TEST_F(SnapLayoutTest, TheFirstReleasesConversionsGiveTheSameBits) {
    const VOKImmersiveSnap snap = Sample();
    float now[3], before[3];
    Layout::OrientationToHPR(snap._userOrientationInModel, now[0], now[1], now[2]);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The warning is silenced just around the deprecated overloads, so that their use anywhere
    // else in the file is still reported.
    Layout::OrientationToHPR(Manager(), snap._userOrientationInModel, before[0], before[1],
                             before[2]);
    VOKMathDirectionf old[3];
    // Both conversions back start from the angles in now, so a difference between the directions
    // can come only from the overloads and not from their input.
    Layout::HPRToOrientation(Manager(), now[0], now[1], now[2], old);
#pragma GCC diagnostic pop
    VOKMathDirectionf built[3];
    Layout::HPRToOrientation(now[0], now[1], now[2], built);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(now[n], before[n]) << n;
        EXPECT_THAT(old[n], IsSameVector(built[n])) << n;
    }
}

// The layout's conversion is the manager's save and load, with no manager involved: the floats it
// gives are the ones the save stores, and the snap it builds from them is the one the load gives.
TEST_F(SnapLayoutTest, ToStoredAndToSnapAreTheSavesAndTheLoadsConversions) {
    const VOKImmersiveSnap snap = Sample();
    float floats[Layout::kFloatCount];
    // Converted before the save and without a manager, so the floats compared below come from two
    // separate paths.
    Layout::ToStored(snap, floats);
    ASSERT_EQ(Save(snap), S_OK);
    const Layout::SlotReport report = Inspect();
    for (int f = 0; f < Layout::kFloatCount; ++f)
        EXPECT_EQ(floats[f], report.values.floats[f]) << f;

    VOKImmersiveSnap built;
    // Built from the floats computed here and not from the report, so this checks the whole path
    // from snap to floats to snap against a save followed by a load.
    Layout::ToSnap(floats, built);
    VOKImmersiveSnap* loaded = nullptr;
    VOKImmersiveRestoreFilter* loadedFilter = nullptr;
    VOKString name, comment;
    ASSERT_EQ(Manager().GetSettingsImmersiveSnap(kIndex, &loaded, &loadedFilter, name, comment),
              S_OK);
    EXPECT_THAT(built._userPositionInModel, IsSameVector(loaded->_userPositionInModel));
    EXPECT_THAT(built._screenPositionInModel, IsSameVector(loaded->_screenPositionInModel));
    EXPECT_EQ(built._scaleFromVirtualToReal, loaded->_scaleFromVirtualToReal);
    for (int n = 0; n < 3; ++n) {
        EXPECT_THAT(built._userOrientationInModel[n],
                    IsSameVector(loaded->_userOrientationInModel[n]));
        EXPECT_THAT(built._screenInModelOrientation[n],
                    IsSameVector(loaded->_screenInModelOrientation[n]));
    }
    loaded->Release();
    loadedFilter->Release();
}

// Stored values written as they are: angles that no orientation gives back bit for bit (a trip
// through directions moves them) read back unchanged, and a manager built afterwards finds the
// snap.
TEST_F(SnapLayoutTest, WriteSlotStoresTheValuesAsTheyAre) {
    // The floats start as zeros and are filled from the sample on the next line; the last member
    // is the filter type. Four of the angles are then replaced by values that a save of a snap
    // would not reproduce.
    Layout::Values values{"as read", "exactly", {}, 2};
    Layout::ToStored(Sample(), values.floats);
    values.floats[Layout::UserPitch] = -0.08726645f;
    values.floats[Layout::UserRoll] = -8.298719e-09f;
    values.floats[Layout::ScreenHeading] = float(VOKPI);  // above pi: a save would wrap it
    values.floats[Layout::ScreenRoll] = -0.0f;
    ASSERT_EQ(Layout::WriteSlot(Repository(), kIndex, values), S_OK);
    // Closing the repository makes Inspect parse the file, so the written text itself has to carry
    // each bit, including the sign of -0.0.
    VOKSettingRepository::CloseAll();
    const Layout::SlotReport report = Inspect();
    EXPECT_EQ(report.state, Layout::Stored);
    for (int f = 0; f < Layout::kFloatCount; ++f) {
        // The bits are compared as integers because == takes -0.0 and 0.0 for equal and would miss
        // a lost sign in ScreenRoll.
        std::uint32_t a, b;
        std::memcpy(&a, &values.floats[f], 4);
        std::memcpy(&b, &report.values.floats[f], 4);
        EXPECT_EQ(a, b) << f;
    }
    EXPECT_STREQ(report.values.name.CastToCharPtr(), "as read");
    EXPECT_EQ(report.values.filterType, 2);
    EXPECT_EQ(RestartProcess().IsSnapAtIndex(kIndex), S_OK);
}

// WriteSlot refuses what the manager's save refuses, before anything is written, and when a write
// fails it puts the slot back as the save does.
TEST_F(SnapLayoutTest, WriteSlotRefusesBadArgumentsAndPutsTheSlotBackOnAFailedWrite) {
    ASSERT_EQ(Save(Sample()), S_OK);
    const Layout::SlotReport before = Inspect();
    // Valid values that differ from the sample in name, comment and floats, so that anything left
    // behind by a refused or failed write would show in the comparison at the end.
    Layout::Values values{"new", "", {}, 0};
    EXPECT_EQ(Layout::WriteSlot(Repository(), 0, values), E_INVALIDARG);
    EXPECT_EQ(Layout::WriteSlot(Repository(), Layout::kSlotCount + 1, values), E_INVALIDARG);
    // A copy, so that values itself stays valid for the failing write below. The byte E9 opens a
    // multi-byte sequence in UTF-8 and nothing follows it, so the text is malformed. The result is
    // E_FAIL, unlike the E_INVALIDARG for a bad index.
    Layout::Values latin1 = values;
    latin1.comment = "caf\xE9";
    EXPECT_EQ(Layout::WriteSlot(Repository(), kIndex, latin1), E_FAIL);
    // The filter type is the last entry in the stored order. A writer that follows this order has
    // replaced the 15 others by the time this one is refused, which gives the put-back the most to
    // undo.
    VOKSettingRepository::FailWritesOfKey(KeyText(Layout::kFilterTypeEntry, kIndex).c_str());
    EXPECT_EQ(Layout::WriteSlot(Repository(), kIndex, values), E_FAIL);
    VOKSettingRepository::ClearInjectedFaults();
    const Layout::SlotReport after = Inspect();
    EXPECT_EQ(after.state, Layout::Stored);
    EXPECT_STREQ(after.values.name.CastToCharPtr(), before.values.name.CastToCharPtr());
    for (int f = 0; f < Layout::kFloatCount; ++f)
        EXPECT_EQ(after.values.floats[f], before.values.floats[f]) << f;
}

// A slot that lacks an entry holds no snap. A failed save there must not complete it: neither
// this process nor a later one finds a snap there, also once a later save has been made.
TEST_F(SnapLayoutTest, AFailedSaveOverASlotThatLacksAnEntryLeavesNoSnapThere) {
    ASSERT_EQ(Save(Sample(), "half"), S_OK);
    Edit(KeyText(Layout::kFilterTypeEntry, kIndex), "");
    // Makes sure that the edit produced the starting point the test is about: 15 entries of a snap
    // and no filter type.
    ASSERT_EQ(Inspect().state, Layout::Damaged);
    // The manager used so far saved the snap itself. A new one learns about the slot from the
    // edited file, as a later process would.
    RestartProcess();
    // The entry writes are let through and just the save fails. The filter type may by then be in
    // the open repository, and putting back the 15 old entries without taking it out again would
    // complete the old snap, which was not there before the call.
    VOKSettingRepository::FailSaves(1);
    EXPECT_EQ(Save(Sample(), "new"), E_FAIL);
    // The faults must be gone before the last identifier is stored below, because that save has to
    // succeed.
    VOKSettingRepository::ClearInjectedFaults();
    // The exact state is left open: a slot still lacking an entry and a cleared one both hold no
    // snap.
    EXPECT_NE(Inspect().state, Layout::Stored);
    EXPECT_EQ(Load(), E_FAIL);
    // A later save of anything else: still no snap at the index.
    ASSERT_EQ(Manager().SetSettingsLastImmersiveSnapId(1), S_OK);
    RestartProcess();
    EXPECT_EQ(Manager().IsSnapAtIndex(kIndex), E_FAIL);
    EXPECT_EQ(Load(), E_FAIL);
}
}  // namespace
