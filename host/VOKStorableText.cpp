#include "VOKStorableText.h"

#include "detail/VOKSettingFormat.h"

bool VOKStorableText::IsStorable(std::string_view bytes) {
    // The repository's own UTF-8 check, the one its reads and writes apply.
    return bytes.find('\0') == std::string_view::npos && VOKSettingFormat::IsValidUtf8(bytes);
}

bool VOKStorableText::IsStorable(const VOKString& text) {
    return IsStorable(
        std::string_view(text.CastToCharPtr(), static_cast<std::size_t>(text.GetLengthInByte())));
}
