#pragma once
// The kind of value a settings entry holds, as VOKSettingRepository::GetSettingKind tells it:
// from the parsed file, or from a write not yet saved.

#include "VOKSettingRepository.h"
#include "VOKToml.h"
#include "detail/VOKSettingFormat.h"

class VOKSettingKind {
public:
    // The kind of a stored entry; NoSetting for a null node (a missing key).
    static VOKSettingRepository::SettingKind Of(const toml::node* node);
    // The kind of a write not yet saved: a string, a float or an integer.
    static VOKSettingRepository::SettingKind Of(const VOKSettingFormat::Value& value);
};
