// The tables that make up the program's resource module, one file each.
#pragma once

#include "platform/base/Resources.h"

extern const DialogTemplate kDialogs[2];
extern const StringResource kStrings[73];
extern const IconResource kIcons[1];
extern const VersionResource kVersion;
