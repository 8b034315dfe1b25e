/*
 * Tells what kind of value a settings entry holds, for a parsed TOML node and for a value still
 * waiting to be saved, so that a string, integer or float gets the same answer in both forms.
 */
#include "detail/VOKSettingKind.h"

using Repository = VOKSettingRepository;

Repository::SettingKind VOKSettingKind::Of(const toml::node* node) {
    if (!node) return Repository::NoSetting;
    // A table that a save cannot replace with a value comes first: it is a table or an array.
    if (VOKSettingFormat::IsSection(*node)) return Repository::SectionSetting;
    switch (node->type()) {
        case toml::node_type::string:
            return Repository::StringSetting;
        case toml::node_type::integer:
            return Repository::IntegerSetting;
        case toml::node_type::floating_point:
            return Repository::FloatSetting;
        case toml::node_type::boolean:
            return Repository::BooleanSetting;
        case toml::node_type::date:
            return Repository::DateSetting;
        case toml::node_type::time:
            return Repository::TimeSetting;
        case toml::node_type::date_time:
            return Repository::DateTimeSetting;
        case toml::node_type::array:
            return Repository::ArraySetting;
        case toml::node_type::table:
            return Repository::TableSetting;
        // A node without a type leaves the switch and gives the same answer as a missing key.
        case toml::node_type::none:
            break;
    }
    return Repository::NoSetting;
}

Repository::SettingKind VOKSettingKind::Of(const VOKSettingFormat::Value& value) {
    // Value has three alternatives, so what is neither a string nor an int is a float.
    if (std::holds_alternative<std::string>(value)) return Repository::StringSetting;
    return std::holds_alternative<int>(value) ? Repository::IntegerSetting
                                              : Repository::FloatSetting;
}
