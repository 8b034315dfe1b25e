#pragma once
// A settings file's text changed entry by entry, so that what a person wrote stays as written.
//
// Only the entries set are touched. One that stands in the file as a top-level `key = value`
// gets its value's text replaced, and nothing else of its line, unless the file already holds
// that value as the kind set (an integer `2` does not hold the float 2.0: it becomes `2.0`), when
// its text stays as it is. A new entry gets a line of its own after the file's last top-level
// value; in a file with none, before the earliest line of any [table] or [[array of tables]]
// header or top-level dotted key, whatever order the tables come in; else at its end; in the
// order given. A file that is empty or missing starts with the header comment. Comments, blank
// lines, the order of entries and every other byte stay as they were.
//
// An entry whose key names a table, an array of tables or the head of a dotted key cannot take a
// value in its place without losing what a person wrote there: Apply refuses it, naming it.
//
// Afresh is the last resort of a save whose edited text did not read back as written: the whole
// file written anew by VOKSettingFormat::Format, without comments, keeping the byte-order mark
// and the line-end style (CR LF or LF) of the old text.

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

    // Sets `out` to the new text of the file whose text is `text` and which parses to `table`
    // (from that very text, so that its source positions are those of `text`), once `entries`
    // are set in it; each key appears once in `entries`. False, with `problem` naming the entry,
    // when an entry's key names a table of the file.
    static bool Apply(const std::string& text, const toml::table& table,
                      const std::vector<Entry>& entries, std::string& out, std::string& problem);

    // A value that ApplyInPlace replaced: its entry, and the line and column (as toml++ counts
    // them) at which its text begins in the new text.
    struct Replaced {
        const Entry* entry;
        toml::source_position at;
    };

    // Apply for a save that only replaces values: when every entry's key holds a top-level value
    // of the entry's kind (a string, a float, an integer), true, with `out` the text Apply gives
    // and `replaced` each value whose text changed, none of which stands on more than one line
    // before or after. False otherwise (a key to add, a value of another kind or over several
    // lines, a key that names a table): `out` and `replaced` then hold nothing of use.
    static bool ApplyInPlace(const std::string& text, const toml::table& table,
                             const std::vector<Entry>& entries, std::string& out,
                             std::vector<Replaced>& replaced);

    // The whole file written anew from `table` with `entries` set, in the byte-order mark and
    // line-end style of `text`.
    static std::string Afresh(const std::string& text, const toml::table& table,
                              const std::vector<Entry>& entries);
};
