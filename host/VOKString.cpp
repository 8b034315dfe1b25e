#include "VOKString.h"

VOKString::VOKString() = default;
VOKString::VOKString(const char* text) : _text(text ? text : "") {}
VOKString::VOKString(const VOKString&) = default;
VOKString& VOKString::operator=(const VOKString&) = default;
VOKString::~VOKString() = default;

VOKString& VOKString::operator=(const char* text) {
    _text = text ? text : "";
    return *this;
}

VOKString VOKString::operator+(const char* suffix) const {
    VOKString result(*this);
    if (suffix) result._text += suffix;
    return result;
}

VOKString& VOKString::operator+=(int value) {
    _text += std::to_string(value);
    return *this;
}

const char* VOKString::CastToCharPtr() const {
    return _text.c_str();
}

int VOKString::GetLengthInChar() const {
    // A lead byte and its continuation bytes make one character; a byte that fits no
    // sequence counts as a character of its own, so only the empty string has length 0.
    int count = 0;
    const std::size_t size = _text.size();
    for (std::size_t n = 0; n < size; ++count) {
        const unsigned char lead = static_cast<unsigned char>(_text[n++]);
        const int follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        for (int k = 0;
             k < follow && n < size && (static_cast<unsigned char>(_text[n]) & 0xC0) == 0x80; ++k) {
            ++n;
        }
    }
    return count;
}

int VOKString::GetLengthInByte() const {
    return static_cast<int>(_text.size());
}

int VOKString::IsNull() const {
    return _text.empty() ? 1 : 0;
}
