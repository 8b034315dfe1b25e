#pragma once
/// \class VOKStorableText
/// The rule for text the settings repository stores and gives back byte for byte: UTF-8 as
/// RFC 3629 has it (no overlong form, surrogate or code point above U+10FFFF) and no zero byte.
/// WriteSetting refuses other text; callers that must refuse it before anything is written (a
/// snap's name, a tool's input) ask here.

#include <string_view>

#include "VOKHostExport.h"
#include "VOKString.h"

class VOKHOST_EXPORT VOKStorableText {
public:
    /// True when the bytes are UTF-8 and hold no zero byte; the empty text is storable.
    static bool IsStorable(std::string_view bytes);
    /// The same for the string's bytes (all GetLengthInByte of them).
    static bool IsStorable(const VOKString& text);
};
