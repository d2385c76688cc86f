// How the bytes of an initialisation file hold its text: plain 8-bit text (UTF-8 here), UTF-8
// behind a byte-order mark, or UTF-16LE behind one, as Windows editors save "Unicode" files.
// The text semantics are IniText's; this only turns bytes into text and back, losslessly, so a
// file is written back in the encoding it came in and its untouched lines keep every byte.
#pragma once

#include <string>

namespace ini {

enum class Encoding { Bytes, Utf8Bom, Utf16Le };

struct EncodedText {
    Encoding encoding = Encoding::Bytes;
    std::string text;    // UTF-8; UTF-16 that does not pair up keeps its lone surrogates
    std::string trailer; // a last odd byte of a UTF-16 file, kept as it was
};

EncodedText decode(std::string bytes);
std::string encode(const EncodedText& file);

} // namespace ini
