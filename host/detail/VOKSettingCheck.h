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

    // The text a save puts in place of `text` (which parses to `table`, source positions and
    // all) once `entries` are set: the text edited entry by entry when it reads back so, else the
    // whole file written afresh when that does; `after` is then what `out` parses to. False, with
    // `problem` naming `path` and why, when neither does or an entry's key names a table.
    static bool NewText(const std::string& path, const std::string& text, const toml::table& table,
                        const std::vector<VOKSettingEditor::Entry>& entries, std::string& out,
                        toml::table& after, std::string& problem);

    // The check of a text that VOKSettingEditor::ApplyInPlace made, by the lines of its replaced
    // values instead of a parse of the whole text: each run of adjacent such lines is parsed at
    // its own line numbers, and each value must read back there as a top-level entry, its key,
    // beginning at its line and column, holding the value written. The text around them is the
    // old one, which parsed to what the file held, and each replaced line still ends its
    // key-value pair: a value that reads back so is what a parse of the whole text would read.
    // - true: every value reads back; `readBack` holds the reads of the runs, as the whole text
    //   would give them, source positions and all.
    // - false: `problem` names the first entry that does not read back.
    static bool ReadsBackInPlace(const std::string& text,
                                 const std::vector<VOKSettingEditor::Replaced>& replaced,
                                 const std::string& path, std::vector<toml::table>& readBack,
                                 std::string& problem);
    // Puts each replaced value's read from `readBack` in `table` (the parse of the old text) under
    // its key, source position and all: `table` is then what the new text parses to.
    static void Adopt(const std::vector<VOKSettingEditor::Replaced>& replaced,
                      std::vector<toml::table>& readBack, toml::table& table);
};
