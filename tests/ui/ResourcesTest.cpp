#include "platform/base/Resources.h"
#include "platform/base/CString.h"
#include "platform/base/WinUser.h"
#include "platform/ui/IconObject.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string written(const WORD (&version)[4], const char* separator)
{
    std::string text;
    for (WORD part : version)
        text += (text.empty() ? "" : separator) + std::to_string(part);
    return text;
}

// The version block agrees with itself and with the rest of what names the version: its
// strings with its numbers, its table's name with its language and code page, and its numbers
// with the version the build gives the package, the manual and the about box.
TEST(Resources, VersionBlockAgreesWithItselfAndTheBuild)
{
    const VersionResource& v = *theResourceModule.version;
    std::map<std::string, std::string> strings;
    for (const VersionString& entry : v.strings) {
        ASSERT_NE(entry.value, nullptr) << entry.key;
        EXPECT_TRUE(strings.emplace(entry.key, entry.value).second) << entry.key << " twice";
    }
    EXPECT_EQ(strings["FileVersion"], written(v.fileVersion, ", "));
    EXPECT_EQ(strings["ProductVersion"], written(v.productVersion, ", "));
    EXPECT_EQ(written(v.fileVersion, "."), TOLVANE_VERSION);
    EXPECT_EQ(written(v.productVersion, "."), TOLVANE_VERSION);
    EXPECT_EQ(strings["OriginalFilename"].substr(0, strings["OriginalFilename"].find('.')),
              strings["InternalName"]);

    char table[16];
    std::snprintf(table, sizeof table, "%04X%04X", v.language, v.codePage);
    EXPECT_STREQ(v.stringTable, table);
    EXPECT_EQ(v.language, theResourceModule.language);

    const DialogTemplate& about = *FindDialogResource(IDD_ABOUTBOX);
    const std::string majorMinor =
        std::to_string(v.fileVersion[0]) + "." + std::to_string(v.fileVersion[1]);
    EXPECT_TRUE(std::any_of(about.items.begin(), about.items.end(), [&](const auto& item) {
        const std::string text = item.text;
        return text.starts_with(strings["InternalName"]) &&
               text.ends_with(" Version " + majorMinor);
    })) << "the about box names another version";
    EXPECT_TRUE(std::any_of(about.items.begin(), about.items.end(), [&](const auto& item) {
        return strings["LegalCopyright"] == item.text;
    })) << "the maker's notice differs between the about box and the version block";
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
          AFX_IDP_INTERNAL_FAILURE, AFX_IDP_FAILED_TO_SAVE_DOC, AFX_IDP_NO_TIMER})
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

// Enter presses the one default push button of each dialog, and every line of a text fits
// its control at the font's height of eight dialog units.
TEST(Resources, EachDialogHasOneDefaultButtonAndRoomForItsLines)
{
    const struct {
        UINT dialog;
        int defaultButton;
    } dialogs[] = {{IDD_MAIN_DIALOG, IDC_START_NOW}, {IDD_ABOUTBOX, IDOK}};
    for (const auto& d : dialogs) {
        const DialogTemplate& t = *FindDialogResource(d.dialog);
        std::vector<int> defaults;
        for (const DialogItemTemplate& item : t.items) {
            if (item.controlClass == ControlClass::Button &&
                (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                defaults.push_back(item.id);
            if (item.controlClass == ControlClass::Static &&
                (item.style & SS_TYPEMASK) != SS_ICON) {
                const auto lines =
                    1 + std::count(item.text, item.text + std::strlen(item.text), '\n');
                EXPECT_LE(lines * 8, item.cy) << d.dialog << " " << item.text;
            }
        }
        EXPECT_EQ(defaults, std::vector<int>{d.defaultButton}) << d.dialog;
    }
}

} // namespace
