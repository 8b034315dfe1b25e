/*
 * Hands both conversions to VOKSettingFormat, keeping no rounding or range rule of its own.
 */
#include "VOKStoredFloat.h"

#include "detail/VOKSettingFormat.h"

bool VOKStoredFloat::FromDouble(double value, float& result) {
    return VOKSettingFormat::ToFloat(value, result);
}

bool VOKStoredFloat::FromWhole(std::int64_t value, float& result) {
    return VOKSettingFormat::WholeToFloat(value, result);
}
