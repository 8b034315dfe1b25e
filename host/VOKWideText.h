#pragma once
/// \class VOKWideText
/// Text between UTF-8 and the UTF-16 of the Windows wide-character API (Windows only), with one
/// rule for bad input: it is refused, never replaced or dropped.

#if defined(_WIN32)
#include <string>
#include <string_view>

#include "VOKHostExport.h"

class VOKHOST_EXPORT VOKWideText {
public:
    /// UTF-8 to UTF-16.
    /// - True with the whole text converted (empty gives empty).
    /// - False, `wide` emptied: bytes that are not UTF-8 (an overlong form, a surrogate, a
    ///   sequence cut short), or text longer than the API takes (2^31 - 1 bytes).
    static bool FromUtf8(std::string_view text, std::wstring& wide);
    /// UTF-16 to UTF-8.
    /// - True with the whole text converted (empty gives empty).
    /// - False, `text` emptied: an unpaired surrogate, or text longer than the API takes.
    static bool ToUtf8(std::wstring_view wide, std::string& text);
};
#endif
