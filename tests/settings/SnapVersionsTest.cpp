// Stored snaps across versions, over a table of the test's own: the sixteen rows of 1.0 and one
// row a later minor version adds. A file written before that row loads with its default; a file
// written with it loads in this version's reader, which keeps the row through its saves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VOKImmersiveViewpointRestoreFilter.h"
#include "VOKManagerFixture.h"
#include "settings/VOKSnapEntryTable.h"

namespace {
using Layout = VOKImmersiveSnapLayout;
using Table = VOKSnapEntryTable;

constexpr int kIndex = 3;
constexpr int kLaterRow = Layout::kEntryCount;

// 1.0's rows as the layout gives them, then a float row added in minor version 2.
const Table& LaterTable() {
    static std::vector<Table::Row> rows;
    if (rows.empty()) {
        for (int entry = 0; entry < Layout::kEntryCount; ++entry)
            rows.push_back({*Layout::GetEntry(entry), 0});
        rows.push_back({{"FieldOfView", "", Layout::FloatKind, "the field of view", "1.0"}, 2});
    }
    static const Table table(rows.data(), int(rows.size()));
    return table;
}

VOKSettingRepository& Repository() {
    VOKSettingRepository* r = VOKSettingRepository::GetRepository(
        Layout::kRepositoryName, 0, VOKSettingRepository::ReadWriteAccess, nullptr);
    EXPECT_NE(r, nullptr);
    return *r;
}

class SnapVersionsTest : public voktest::ManagerFixture {
protected:
    std::string FilePath() const { return (dir / "ImmersiveSnap.toml").string(); }
    std::string FileText() const {
        std::ifstream in(FilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A hand-written file holding slot kIndex as 1.0 writes it, without entry `skipped` (-1: none),
    // and then the lines of `later`.
    void WriteFile(int skipped, const std::string& later) {
        std::ofstream out(FilePath(), std::ios::binary);
        for (int entry = 0; entry < Layout::kEntryCount; ++entry) {
            if (entry == skipped) continue;
            const VOKString key = Layout::Key(entry, kIndex);
            out << key.CastToCharPtr() << " = "
                << (entry == Layout::kNameEntry ? "\"Hall\"" : Layout::GetEntry(entry)->cleared)
                << "\n";
        }
        out << later;
    }
};

TEST_F(SnapVersionsTest, LaterRowIsOptionalAndTheRowsOf10StayRequired) {
    const struct {
        const char* what;
        int skipped;
        std::string later;
        bool whole;
        float fieldOfView;
    } cases[] = {
        {"written before the later row", -1, "", true, 1.0f},
        {"written with it", -1, "FieldOfView3 = 0.5\n", true, 0.5f},
        {"a 1.0 entry missing", Layout::kCommentEntry, "", false, 1.0f},
        {"the 1.0 filter type missing", Layout::kFilterTypeEntry, "FieldOfView3 = 0.5\n", false,
         0.5f},
        {"the later row of the wrong kind", -1, "FieldOfView3 = \"wide\"\n", false, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VOKSettingRepository::CloseAll();
        WriteFile(c.skipped, c.later);
        std::vector<Table::Cell> cells;
        EXPECT_EQ(LaterTable().ReadSlot(Repository(), kIndex, cells), c.whole);
        ASSERT_EQ(cells.size(), std::size_t(kLaterRow + 1));
        EXPECT_EQ(cells[kLaterRow].number, c.fieldOfView);
        if (c.skipped != Layout::kNameEntry) {
            EXPECT_EQ(cells[Layout::kNameEntry].text, "Hall");
        }
    }
}

TEST_F(SnapVersionsTest, SnapSavedBeforeTheLaterRowLoadsWithItsDefault) {
    VOKImmersiveSnap snap;
    snap._scaleFromVirtualToReal = 0.25f;
    VOKImmersiveViewpointRestoreFilter filter;
    VOKString name("Lobby"), comment("");
    ASSERT_EQ(Manager().SetSettingsImmersiveSnap(kIndex, &snap, &filter, name, comment), S_OK);
    VOKSettingRepository::CloseAll();

    std::vector<Table::Cell> cells;
    ASSERT_TRUE(LaterTable().ReadSlot(Repository(), kIndex, cells));
    EXPECT_EQ(cells[Layout::kNameEntry].text, "Lobby");
    EXPECT_EQ(cells[Layout::kFirstFloatEntry + Layout::Scale].number, 0.25f);
    EXPECT_EQ(cells[kLaterRow].number, 1.0f);
}

TEST_F(SnapVersionsTest, SnapSavedWithTheLaterRowLoadsHereAndKeepsItThroughSaves) {
    std::vector<Table::Cell> cells;
    LaterTable().Clear(cells);
    cells[Layout::kNameEntry].text = "Hall";
    cells[kLaterRow].number = 0.5f;
    ASSERT_EQ(LaterTable().WriteSlot(Repository(), kIndex, cells), long(kLaterRow + 1));
    ASSERT_EQ(Repository().SaveRepository(nullptr), 1);

    // A new process of this version: the slot is whole, and its saves leave the row alone.
    VOKImmersiveSnapManager& manager = RestartProcess();
    Layout::SlotReport report;
    ASSERT_EQ(Layout::InspectSlot(Repository(), kIndex, report), S_OK);
    EXPECT_EQ(report.state, Layout::Stored);
    VOKImmersiveSnap* loaded = nullptr;
    VOKImmersiveRestoreFilter* filter = nullptr;
    VOKString name, comment;
    ASSERT_EQ(manager.GetSettingsImmersiveSnap(kIndex, &loaded, &filter, name, comment), S_OK);
    EXPECT_EQ(name, "Hall");
    ASSERT_NE(loaded, nullptr);
    loaded->_scaleFromVirtualToReal = 2.0f;
    VOKString renamed("Hall again");
    EXPECT_EQ(manager.SetSettingsImmersiveSnap(kIndex, loaded, filter, renamed, comment), S_OK);
    loaded->Release();
    filter->Release();
    EXPECT_NE(FileText().find("FieldOfView3 = 0.5\n"), std::string::npos) << FileText();

    VOKSettingRepository::CloseAll();
    ASSERT_TRUE(LaterTable().ReadSlot(Repository(), kIndex, cells));
    EXPECT_EQ(cells[Layout::kNameEntry].text, "Hall again");
    EXPECT_EQ(cells[Layout::kFirstFloatEntry + Layout::Scale].number, 2.0f);
    EXPECT_EQ(cells[kLaterRow].number, 0.5f);

    // Removing the snap clears what this version knows and still keeps the row.
    EXPECT_EQ(RestartProcess().RemoveSettingsImmersiveSnap(kIndex), S_OK);
    EXPECT_NE(FileText().find("FieldOfView3 = 0.5\n"), std::string::npos) << FileText();
}
}  // namespace
