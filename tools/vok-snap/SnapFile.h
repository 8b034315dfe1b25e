#pragma once
// The file that export writes and import reads: every stored snap of a settings directory and
// the last snap id, as TOML a person can read. Values as stored: positions in model units,
// heading, pitch and roll in radians; every float written so that it reads back as the same
// 32-bit float.
//
//   last_snap_id = 3
//   [[snap]]
//   slot = 3
//   name = "Front row"
//   comment = "by the door"
//   filter = "viewpoint"
//   user_position = [0.4, -2.0, 1.7]
//   user_heading_pitch_roll = [0.34906584, -0.08726645, 0.0]
//   screen_position = [0.4, 0.0, 1.7]
//   screen_heading_pitch_roll = [0.0, 0.0, 0.0]
//   scale = 1.0

#include <optional>
#include <string>
#include <vector>

#include "VOKImmersiveRestoreFilterType.h"
#include "VOKImmersiveSnapLayout.h"

class SnapFile {
public:
    // One snap: its slot, text, filter and the thirteen floats in the layout's stored order.
    struct Snap {
        int slot = 0;
        std::string name;
        std::string comment;
        VOKImmersiveRestoreFilterType filter = ScreenInModelFilter;
        float floats[VOKImmersiveSnapLayout::kFloatCount] = {};
    };
    std::optional<int> lastSnapId;
    std::vector<Snap> snaps;

    // Why import refuses to save snap: its text is not storable or it makes no sound snap (the
    // rule of save, see SoundSnap.h); empty when it saves it.
    static std::string Problem(const Snap& snap);

    // The whole file, with a comment naming the settings file it came from.
    std::string Text(const std::string& from) const;
    // Reads and checks a whole file (UTF-8 TOML) read from `file`, before anything is done with
    // it: it parses, it is an export file (it holds a snap or a last snap id, or starts with
    // the comment export writes first), no key is unknown, every slot is an integer within
    // 1..10 and named once, names are not empty, text is storable, filters are known, vectors
    // are three numbers, every number is one the stored float takes as the repository reads it
    // (a whole number exactly). Throws a bad-input ToolError "file:line: problem" at the first
    // fault.
    static SnapFile Read(const std::string& bytes, const std::string& file);
};
