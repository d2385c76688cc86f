/*
 * Gathers the dialog, string, icon and version tables into one German module.
 */
#include "res/Resource.h"
#include "res/ResourceTables.h"

const ResourceModule theResourceModule = {LANG_GERMAN_GERMANY, kDialogs, kStrings, kIcons,
                                          &kVersion};
