// The ids of the texts the platform shows or prints. The texts themselves are the program's
// string resources (res/Strings.cpp); in them %1 to %9 stand for what FormatText puts in, and
// a line on standard error begins with the program's name as %1.
#pragma once

#include "platform/base/WinTypes.h"

// The system menu's items.
constexpr UINT AFX_IDS_SCSIZE = 0xEF00;
constexpr UINT AFX_IDS_SCMOVE = 0xEF01;
constexpr UINT AFX_IDS_SCMINIMIZE = 0xEF02;
constexpr UINT AFX_IDS_SCMAXIMIZE = 0xEF03;
constexpr UINT AFX_IDS_SCCLOSE = 0xEF06;
constexpr UINT AFX_IDS_SCRESTORE = 0xEF12;

// The help viewer's own pages.
constexpr UINT IDS_HELP_TITLE = 0xF200;
constexpr UINT IDS_HELP_UNREADABLE = 0xF201;
constexpr UINT IDS_HELP_NOT_FOUND = 0xF202;
constexpr UINT IDS_HELP_MISSING = 0xF203;
constexpr UINT IDS_HELP_NOT_REGULAR = 0xF204;
constexpr UINT IDS_HELP_TOO_LARGE = 0xF205;
constexpr UINT IDS_HELP_TOO_INTRICATE = 0xF206;

// Lines on standard error.
constexpr UINT IDS_LINE = 0xF210; // any other line: the program's name, then the text
constexpr UINT IDS_LINE_SETTINGS_NOT_USED = 0xF211;
constexpr UINT IDS_LINE_NOT_SAVED = 0xF212;
constexpr UINT IDS_LINE_DISPLAY_LOST = 0xF213;
constexpr UINT IDS_LINE_DISPLAY_LOST_SAVED = 0xF214;
constexpr UINT IDS_LINE_CANNOT_OPEN_DISPLAY = 0xF215;
constexpr UINT IDS_LINE_SETUID = 0xF216;
constexpr UINT IDS_LINE_NO_DISPLAY = 0xF217;
constexpr UINT IDS_LINE_NO_TIMER = 0xF218;
constexpr UINT IDS_LINE_FEW_DESCRIPTORS = 0xF219;
constexpr UINT IDS_LINE_LITTLE_ADDRESS_SPACE = 0xF21A;
constexpr UINT IDS_LINE_LOW_LIMIT = 0xF21B;

// The displays a line names.
constexpr UINT IDS_X_DISPLAY = 0xF220;
constexpr UINT IDS_WAYLAND_DISPLAY = 0xF221;
constexpr UINT IDS_ANY_DISPLAY = 0xF222;

// What a start says of the copy that runs already, and of the places it meets it in.
constexpr UINT IDS_COPY_NO_LOCK_ANYWHERE = 0xF230;
constexpr UINT IDS_COPY_LOCK_ELSEWHERE = 0xF231;
constexpr UINT IDS_PLACE_REFUSED = 0xF232;
constexpr UINT IDS_COPY_LOCK_SILENT = 0xF233;
constexpr UINT IDS_COPY_OTHER_NAMES = 0xF234;
constexpr UINT IDS_COPY_PROCESS = 0xF235;
constexpr UINT IDS_COPY_CANNOT_BRING = 0xF236;
constexpr UINT IDS_COPY_ON_OTHER_DISPLAY = 0xF237;
constexpr UINT IDS_COPY_DOES_NOT_ANSWER = 0xF238;
constexpr UINT IDS_COPY_UNREACHABLE = 0xF239;
constexpr UINT IDS_PLACE_NOT_A_FOLDER = 0xF23A;
constexpr UINT IDS_PLACE_OF_ANOTHER_USER = 0xF23B;
constexpr UINT IDS_PLACE_OPEN_TO_OTHERS = 0xF23C;
constexpr UINT IDS_PLACE_NOT_ABSOLUTE = 0xF23D;
constexpr UINT IDS_LOCK_FOLDER_OPEN = 0xF23E;
constexpr UINT IDS_LOCK_NAME_TAKEN = 0xF23F;
// Why a settings file may have a name that no lookup of its path finds.
constexpr UINT IDS_NAME_HARD_LINKS = 0xF225;
constexpr UINT IDS_NAME_MOUNTED = 0xF226;
constexpr UINT IDS_NAME_MIRRORED = 0xF227;
constexpr UINT IDS_LOCK_FUSE = 0xF228;

// Why a settings file is not used or not saved.
constexpr UINT IDS_FILE_ROOT_OPEN = 0xF240;
constexpr UINT IDS_FILE_FOLDER_ERROR = 0xF241;
constexpr UINT IDS_FILE_LINK_OF_ANOTHER = 0xF242;
constexpr UINT IDS_FILE_FOLDER_OF_ANOTHER = 0xF243;
constexpr UINT IDS_FILE_FOLDER_WRITABLE_BY_ANYONE = 0xF244;
constexpr UINT IDS_FILE_FOLDER_WRITABLE_BY_GROUP = 0xF245;
constexpr UINT IDS_FILE_FOLDER_WRITABLE_BY_LIST = 0xF246;
constexpr UINT IDS_FILE_IS_FOLDER = 0xF247;
constexpr UINT IDS_FILE_NOT_REGULAR = 0xF248;
constexpr UINT IDS_FILE_OF_ANOTHER = 0xF249;
constexpr UINT IDS_FILE_WRITABLE_BY_ANYONE = 0xF24A;
constexpr UINT IDS_FILE_WRITABLE_BY_GROUP = 0xF24B;
constexpr UINT IDS_FILE_WRITABLE_BY_LIST = 0xF24C;
constexpr UINT IDS_FILE_FOLDER_CANNOT_BE_MADE = 0xF24D;
constexpr UINT IDS_FILE_READ_ONLY = 0xF24E;
constexpr UINT IDS_FILE_FOLDER_READ_ONLY = 0xF24F;
constexpr UINT IDS_FILE_ACCESS_NOT_KEPT = 0xF250;
constexpr UINT IDS_FILE_SAVED_NOT_USABLE = 0xF251;
