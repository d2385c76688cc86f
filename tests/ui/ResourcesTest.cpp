#include "platform/base/Resources.h"
#include "platform/base/CString.h"
#include "platform/base/WinUser.h"
#include "platform/ui/IconObject.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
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
    // Icon 128 reads as a 32 x 32 picture of at most 16 colours and transparency.
    const QImage picture = IconObject::picture(*FindIconResource(IDR_MAINFRAME));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(32, 32));
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
    EXPECT_LE(colours.size(), 16u);
}

// What a slip in a template would break: a control outside its frame, two controls of one id
// that the program tells apart, a resource the program loads that is not there.
TEST(Resources, TemplatesHoldTogether)
{
    for (UINT id : {IDD_MAIN_DIALOG, IDD_ABOUTBOX}) {
        const DialogTemplate* t = FindDialogResource(id);
        ASSERT_NE(t, nullptr) << id;
        std::set<int> ids;
        for (const DialogItemTemplate& item : t->items) {
            EXPECT_GE(item.x, 0) << id << " " << item.text;
            EXPECT_GE(item.y, 0) << id << " " << item.text;
            EXPECT_LE(item.x + item.cx, t->cx) << id << " " << item.text;
            EXPECT_LE(item.y + item.cy, t->cy) << id << " " << item.text;
            if (item.id != IDC_STATIC) {
                EXPECT_TRUE(ids.insert(item.id).second) << id << ": id " << item.id << " twice";
            }
            EXPECT_TRUE(item.style & WS_CHILD) << id << " " << item.text;
        }
    }
    // The style words as written agree with the styles they stand for.
    EXPECT_EQ(FindDialogResource(IDD_MAIN_DIALOG)->style, WS_POPUP | WS_VISIBLE | WS_CAPTION |
                                                              WS_SYSMENU | WS_MINIMIZEBOX |
                                                              DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(FindDialogResource(IDD_ABOUTBOX)->style,
              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    for (UINT string :
         {IDS_ABOUTBOX, AFX_IDP_PARSE_UINT, AFX_IDP_PARSE_INT_RANGE, AFX_IDP_FAILED_TO_LAUNCH_HELP,
          AFX_IDP_INTERNAL_FAILURE, AFX_IDP_FAILED_TO_SAVE_DOC})
        EXPECT_NE(FindStringResource(string), nullptr) << string;
    EXPECT_NE(FindIconResource(IDR_MAINFRAME), nullptr);
}

// The radio index of the exchange counts the automatic radio buttons from "Stop", which has
// the group style, to the next control with that style, or the template's end as here: every
// automatic radio button of the main window lies in that run, in the order of the index, so a
// third one added after a control with the group style cannot silently miss the group.
TEST(Resources, EveryRadioButtonLiesInTheExchangedGroup)
{
    const DialogTemplate& t = *FindDialogResource(IDD_MAIN_DIALOG);
    const auto isRadio = [](const DialogItemTemplate& item) {
        return item.controlClass == ControlClass::Button &&
               (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
    };
    const auto first = std::find_if(t.items.begin(), t.items.end(),
                                    [](const auto& item) { return item.id == IDC_RADIO_STOP; });
    ASSERT_NE(first, t.items.end());
    EXPECT_TRUE(first->style & WS_GROUP) << "the group must start at \"Stop\"";
    const auto end = std::find_if(first + 1, t.items.end(),
                                  [](const auto& item) { return item.style & WS_GROUP; });
    std::vector<int> group;
    for (auto item = first; item != end; ++item)
        if (isRadio(*item))
            group.push_back(item->id);
    EXPECT_EQ(group, (std::vector<int>{IDC_RADIO_STOP, IDC_RADIO_START}));
    EXPECT_EQ(std::count_if(t.items.begin(), t.items.end(), isRadio), 2)
        << "an automatic radio button outside the exchanged group";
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
