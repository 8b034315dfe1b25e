#pragma once
// A settings file's text changed entry by entry, so that what a person wrote stays as written.
//
// Only the entries set are touched. One that stands in the file as a top-level `key = value`
// gets its value's text replaced, and nothing else of its line, unless the file already holds
// that value (read as the kind set), when its text stays as it is. A new entry gets a line of
// its own after the file's last top-level value (in a file with none, before its first table,
// or at its end), in the order given; a file that is empty or missing starts with the header
// comment. Comments, blank lines, the order of entries and every other byte stay as they were.
//
// An entry whose key names a table or an array of tables in the file cannot be changed in its
// place; the whole file is then written afresh by VOKSettingFormat::Format, without comments.

#include <string>
#include <vector>

#include "VOKToml.h"
#include "detail/VOKSettingFormat.h"

class VOKSettingEditor {
public:
    // An entry to set: its key and its value, both of which outlive the call.
    struct Entry {
        const std::string* key;
        const VOKSettingFormat::Value* value;
    };

    // The new text of the file whose text is `text` and which parses to `table` (from that very
    // text, so that its source positions are those of `text`), once `entries` are set in it;
    // each key appears once in `entries`. `table` then holds what the new text parses to.
    static std::string Apply(const std::string& text, toml::table& table,
                             const std::vector<Entry>& entries);
};
