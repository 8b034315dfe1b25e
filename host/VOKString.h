#pragma once
/// The host's string: UTF-8 text held by value.

#include <string>

#include "VOKHostExport.h"

class VOKHOST_EXPORT VOKString {
public:
    VOKString();                  ///< empty
    VOKString(const char* text);  ///< a copy of text; null gives an empty string
    /// Copies the text.
    ///@{
    VOKString(const VOKString&);
    VOKString& operator=(const VOKString&);
    ///@}
    VOKString& operator=(const char* text);  ///< null empties the string
    ~VOKString();

    /// The concatenation of this string and suffix.
    VOKString operator+(const char* suffix) const;
    /// Appends the decimal digits of value ("-" first when negative).
    VOKString& operator+=(int value);

    /// The bytes, zero-terminated; valid until the string next changes.
    const char* CastToCharPtr() const;
    /// The number of characters (UTF-8 code points); 0 for an empty string.
    int GetLengthInChar() const;
    /// The number of bytes.
    int GetLengthInByte() const;
    /// 1 for an empty string, 0 for one that holds at least one character.
    int IsNull() const;

    /// Byte-for-byte comparison.
    ///@{
    bool operator==(const VOKString& other) const { return _text == other._text; }
    bool operator!=(const VOKString& other) const { return _text != other._text; }
    ///@}

private:
    std::string _text;
};
