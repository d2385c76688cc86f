#include "platform/base/Resources.h"
#include "platform/base/CString.h"
#include "platform/base/WinUser.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

namespace {

TEST(Resources, VersionBlockReadsBack)
{
    const VersionResource& v = *theResourceModule.version;
    EXPECT_EQ(std::vector<WORD>(v.fileVersion, v.fileVersion + 4), (std::vector<WORD>{1, 0, 0, 1}));
    EXPECT_EQ(std::vector<WORD>(v.productVersion, v.productVersion + 4),
              (std::vector<WORD>{1, 0, 0, 1}));
    EXPECT_EQ(v.fileFlags, 0x1u);  // debug build
    EXPECT_EQ(v.fileOS, 0x4u);     // 32-bit Windows
    EXPECT_EQ(v.fileType, 0x1u);   // application
    EXPECT_EQ(v.language, 0x0407); // German (Germany)
    EXPECT_EQ(v.codePage, 1200);
    EXPECT_STREQ(v.stringTable, "040704B0");
    std::vector<std::string> keys;
    for (const VersionString& entry : v.strings)
        keys.push_back(entry.key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"CompanyName", "FileDescription", "FileVersion",
                                        "InternalName", "LegalCopyright", "LegalTrademarks",
                                        "OriginalFilename", "ProductName", "ProductVersion"}));
    EXPECT_STREQ(v.strings[1].value, "Tolvane MFC Application");
    EXPECT_STREQ(v.strings[2].value, "1, 0, 0, 1");
    EXPECT_STREQ(v.strings[6].value, "Tolvane.EXE");
    EXPECT_STREQ(v.strings[7].value, "Tolvane Application");
    // The maker's notice is the same in the about box and the version block.
    EXPECT_STREQ(v.strings[4].value, FindDialogResource(IDD_ABOUTBOX)->items[2].text);
}

TEST(Resources, StringsAndIconAreThere)
{
    CString about;
    EXPECT_TRUE(about.LoadString(IDS_ABOUTBOX));
    EXPECT_EQ(about, "Inf&o über Tolvane...");
    CString missing;
    EXPECT_FALSE(missing.LoadString(0xE000)); // no title string: the executable names the app
    const IconResource& icon = *FindIconResource(IDR_MAINFRAME);
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.palette.size(), 16u);
    ASSERT_EQ(icon.rows.size(), 32u);
    for (LPCSTR row : icon.rows) {
        ASSERT_EQ(std::string(row).size(), 32u);
        for (const char c : std::string(row))
            EXPECT_TRUE(c == '.' || (c >= 'a' && c <= 'p')) << row;
    }
}

TEST(Resources, AboutTemplateIsAsDesigned)
{
    const DialogTemplate& t = *FindDialogResource(IDD_ABOUTBOX);
    EXPECT_EQ(t.style, 0x80C800C0u);
    EXPECT_EQ(t.cx, 217);
    EXPECT_EQ(t.cy, 81);
    EXPECT_STREQ(t.caption, "Info über Tolvane");
    ASSERT_EQ(t.items.size(), 5u);
    EXPECT_EQ(t.items[1].style & SS_NOPREFIX, SS_NOPREFIX);
    EXPECT_EQ(t.items[3].id, IDOK);
    EXPECT_EQ(t.items[3].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(t.items[4].style & SS_TYPEMASK, SS_CENTER);
    EXPECT_EQ(std::count(t.items[4].text, t.items[4].text + std::strlen(t.items[4].text), '\n'), 2);
}

} // namespace
