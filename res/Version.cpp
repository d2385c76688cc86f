// The version block: language German (Germany), Unicode code page 1200, and the fixed part's
// flags saying a debug build of an application for 32-bit Windows.
#include "res/Version.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"

namespace {

constexpr DWORD VS_FF_DEBUG = 0x1;
constexpr DWORD VOS__WINDOWS32 = 0x4;
constexpr DWORD VFT_APP = 0x1;

constexpr VersionString kStringTable[] = {
    {"CompanyName", ""},
    {"FileDescription", "Tolvane MFC Application"},
    {"FileVersion", version::kText},
    {"InternalName", "Tolvane"},
    {"LegalCopyright", "Copyright (C) 2026 the Tolvane authors"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "Tolvane.EXE"},
    {"ProductName", "Tolvane Application"},
    {"ProductVersion", version::kText},
};

} // namespace

const VersionResource kVersion = {
    {version::kNumbers[0], version::kNumbers[1], version::kNumbers[2], version::kNumbers[3]},
    {version::kNumbers[0], version::kNumbers[1], version::kNumbers[2], version::kNumbers[3]},
    VS_FF_DEBUG,
    VOS__WINDOWS32,
    VFT_APP,
    LANG_GERMAN_GERMANY,
    1200,
    "040704B0",
    kStringTable,
};
