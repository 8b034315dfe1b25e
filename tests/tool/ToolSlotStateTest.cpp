// What every command says of one slot a person edited by hand: check, list, show, restore and
// export (text and --json) give the same state and the same one reason.
#include "VOKToolFixture.h"

namespace voktest {
namespace {

struct HandEdit {
    const char* what;
    const char* key;    // the entry of slot 2 replaced
    const char* value;  // its new text; "[header]": the key becomes a [key] section at the end
    const char* state;  // as every command names it
    const char* reason;
};

const char* const kDamaged = "damaged";
const char* const kUnrestorable = "stored, cannot be restored";

const HandEdit kEdits[] = {
    {"a table", "NameOfSnap2", "[header]", kDamaged, "NameOfSnap2 is a table"},
    {"an inline table", "Comment2", "{ a = 1 }", kDamaged, "Comment2 is a table"},
    {"an array", "TypeOfFilter2", "[1]", kDamaged, "TypeOfFilter2 is an array"},
    {"a boolean", "UserPositionInModel2_X", "true", kDamaged,
     "UserPositionInModel2_X holds a boolean, not a float"},
    {"a date", "Comment2", "1979-05-27", kDamaged, "Comment2 holds a date or time, not a string"},
    {"text for a number", "ScreenPositionInModel2_Y", "\"0.5\"", kDamaged,
     "ScreenPositionInModel2_Y holds a string, not a float"},
    {"a number for text", "NameOfSnap2", "7", kDamaged,
     "NameOfSnap2 holds an integer, not a string"},
    {"a float for an integer", "TypeOfFilter2", "1.0", kDamaged,
     "TypeOfFilter2 holds a float, not an integer"},
    {"an integer beyond 32 bits", "TypeOfFilter2", "4294967297", kDamaged,
     "TypeOfFilter2 holds an integer beyond 32 bits"},
    {"a float beyond the float range", "UserOrientationInModel2_H", "1e39", kDamaged,
     "UserOrientationInModel2_H holds a number beyond the float range"},
    {"NaN", "UserPositionInModel2_X", "nan", kUnrestorable, "UserPositionInModel2_X is nan"},
    {"infinity", "ScaleFromVirtualToReal2", "-inf", kUnrestorable,
     "ScaleFromVirtualToReal2 is -inf"},
};

class VokSnapSlotState : public VokSnapTool {
protected:
    // Slots 1 and 2 stored, then slot 2's entry edited as the case says.
    void Prepare(const HandEdit& edit) {
        fs::remove_all(settings_);
        ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
        ASSERT_EQ(0, Tool({"save", "2", "--name", "edited"}).status);
        if (std::string(edit.value) == "[header]") {
            EditEntry(SettingsFile(), edit.key, [](const std::string&) { return std::nullopt; });
            Write(SettingsFile(), *Bytes(SettingsFile()) + "[" + edit.key + "]\na = 1\n");
        } else {
            SetEntry(SettingsFile(), edit.key, edit.value);
        }
    }
};

TEST_F(VokSnapSlotState, EveryCommandGivesTheSameStateAndReason) {
    for (const HandEdit& e : kEdits) {
        SCOPED_TRACE(e.what);
        Prepare(e);
        const std::string reason = e.reason;
        const bool damaged = std::string(e.state) == kDamaged;

        const Outcome check = Tool({"check", "--json"});
        EXPECT_EQ(1, check.status) << check;
        const json checked = check.Json()["slots"][1];
        EXPECT_EQ(e.state, checked["state"]) << check;
        EXPECT_EQ(reason, checked["problem"]) << check;
        EXPECT_EQ("stored", check.Json()["slots"][0]["state"]) << check;
        const Outcome checkText = Tool({"check"});
        EXPECT_EQ(1, checkText.status) << checkText;
        EXPECT_NE(std::string::npos, checkText.Line("slot  2").find(e.state)) << checkText;
        EXPECT_NE(std::string::npos, checkText.Line("slot  2").find(reason)) << checkText;

        const json listed = Tool({"list", "--json"}).Json()["slots"][1];
        EXPECT_EQ(e.state, listed["state"]) << listed;
        EXPECT_EQ(reason, listed["problem"]) << listed;
        EXPECT_EQ(!damaged, listed["stored"].get<bool>()) << listed;
        EXPECT_NE(std::string::npos, Tool({"list"}).Line("   2").find(reason));

        const Outcome show = Tool({"show", "2", "--json"});
        if (damaged) {
            EXPECT_EQ(1, show.status) << show;
            EXPECT_NE(std::string::npos, show.err.find(reason)) << show;
        } else {
            ASSERT_EQ(0, show.status) << show;
            EXPECT_FALSE(show.Json().value("restorable", true)) << show;
            EXPECT_EQ(reason, show.Json()["problem"]) << show;
            EXPECT_NE(std::string::npos, Tool({"show", "2"}).out.find(reason));
        }

        // No viewpoint comes out of a slot that cannot be restored.
        const Outcome restore = Tool({"restore", "2", "--json"});
        EXPECT_EQ(1, restore.status) << restore;
        EXPECT_EQ("", restore.out) << restore;
        EXPECT_NE(std::string::npos, restore.err.find(reason)) << restore;
        EXPECT_NE(std::string::npos, restore.err.find(e.state)) << restore;

        const Outcome exported = Tool({"export", Path("out.toml")});
        EXPECT_EQ(0, exported.status) << exported;
        EXPECT_NE(std::string::npos, exported.err.find("slot 2 left out: " + std::string(e.state)))
            << exported;
        EXPECT_NE(std::string::npos, exported.err.find(reason)) << exported;
        const std::string out = Bytes(work_ / "out.toml").value_or("");
        EXPECT_NE(std::string::npos, out.find("slot = 1")) << out;
        EXPECT_EQ(std::string::npos, out.find("slot = 2")) << out;
    }
}

// A slot whose only entry holds something of the wrong kind was written by someone: it is
// damaged, never "never written", so that nothing takes it for free.
TEST_F(VokSnapSlotState, ASlotWithOnlyAnEntryOfTheWrongKindIsDamagedNotFree) {
    for (const char* line : {"NameOfSnap3 = true", "TypeOfFilter3 = [1]", "Comment3 = 1979-05-27",
                             "[NameOfSnap3]\na = 1"}) {
        SCOPED_TRACE(line);
        fs::remove_all(settings_);
        ASSERT_EQ(0, Tool({"save", "1", "--name", "kept"}).status);
        Write(SettingsFile(), *Bytes(SettingsFile()) + line + "\n");
        const Outcome check = Tool({"check", "--json"});
        EXPECT_EQ(1, check.status) << check;
        EXPECT_EQ("damaged", check.Json()["slots"][2]["state"]) << check;
        EXPECT_EQ("damaged", Tool({"list", "--json"}).Json()["slots"][2]["state"]);
    }
}

// A snap that cannot be restored is kept as stored: the library loads it (show prints it), and
// slots around it are untouched by the verdict.
TEST_F(VokSnapSlotState, ASnapThatCannotBeRestoredIsShownAsStored) {
    Prepare(kEdits[10]);  // NaN
    const Outcome show = Tool({"show", "2", "--json"});
    ASSERT_EQ(0, show.status) << show;
    EXPECT_EQ("edited", show.Json()["name"]) << show;
    EXPECT_TRUE(Tool({"show", "1", "--json"}).Json()["restorable"].get<bool>());
    EXPECT_EQ(0, Tool({"restore", "1"}).status);
    const json check = Tool({"check", "--json"}).Json();
    EXPECT_EQ("edited", check["slots"][1]["name"]) << check;
    EXPECT_EQ(0, check["damaged"]) << check;
    EXPECT_EQ(1, check["unrestorable"]) << check;
}

}  // namespace
}  // namespace voktest
