/*
 * Checks window_text::decode and encode. Decode shows valid UTF-8 as its characters and each byte
 * outside a valid sequence as U+DC00 plus that byte. Encode turns such text back, so any byte
 * string survives the trip unchanged, and typed text comes out as UTF-8.
 */
#include "platform/base/WindowText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::u16string text; // what a control shows: the letters, or U+DCxx for a stray byte
};

TEST(WindowText, AnyBytesComeBackUnchangedAndValidUtf8ShowsAsText)
{
    std::string everyByte;
    std::u16string everyByteText;
    for (int b = 1; b < 256; ++b) {
        everyByte += static_cast<char>(b);
        // A byte below 0x80 shows as itself, and a higher one as an escape: 0xE9 shows as U+DCE9.
        everyByteText += static_cast<char16_t>(b < 0x80 ? b : 0xDC00 + b);
    }
    // Over-long forms, encoded surrogates and code points past U+10FFFF are not valid, so each of
    // their bytes is escaped alone.
    const Case cases[] = {
        {"plain", "echo hi", u"echo hi"},
        {"utf-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80",
         u"Gr\u00FC\u00DFe \u20AC \U0001F600"},
        {"latin-1 word", "echo caf\xE9", u"echo caf\xDCE9"},
        {"lone continuation", "a\x80z", u"a\xDC80z"},
        {"over-long slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"ff", "\xFF", u"\xDCFF"},
        {"cut short at the end", "ok \xE2\x82", u"ok \xDCE2\xDC82"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"valid and stray mixed", "\xC3\xA9\xE9\xC3\xA9", u"\u00E9\xDCE9\u00E9"},
        {"every byte 1 to 255", everyByte, everyByteText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window_text::decode(c.bytes), c.text);
        // Encoding what decode gave must restore the exact bytes.
        EXPECT_EQ(window_text::encode(window_text::decode(c.bytes)), c.bytes);
    }
}

TEST(WindowText, TypedTextIsUtf8)
{
    EXPECT_EQ(window_text::encode(u"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // A pair whose low half lies among the escapes is still a pair.
    EXPECT_EQ(window_text::encode(u"\U00010080"), "\xF0\x90\x82\x80");
}

} // namespace
