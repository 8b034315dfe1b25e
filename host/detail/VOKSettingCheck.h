#pragma once
// Whether a settings file's new text says what a save meant it to say, checked on what that text
// parses to before it is put in place: every entry set reads back at the top level as the value
// and kind set, and every other entry of the file reads as it did before, value for value (a NaN
// for a NaN of the same sign, -0.0 apart from 0.0, the same types, keys and nesting).

#include <string>
#include <vector>

#include "VOKToml.h"
#include "detail/VOKSettingEditor.h"

class VOKSettingCheck {
public:
    // True when `after` is `before` with `entries` set. Otherwise false, and `problem` names the
    // first entry that does not read back so.
    static bool ReadsBack(const toml::table& before,
                          const std::vector<VOKSettingEditor::Entry>& entries,
                          const toml::table& after, std::string& problem);

    // True when the two nodes hold the same value, in the sense above.
    static bool Same(const toml::node& a, const toml::node& b);
};
