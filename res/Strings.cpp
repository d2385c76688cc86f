// The string table: the program's own string and the framework's German messages.
#include "platform/base/WinUser.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"

const StringResource kStrings[7] = {
    {IDS_ABOUTBOX, "Inf&o über Tolvane..."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Die Einstellungen konnten nicht in %1 gespeichert werden:\n%2"},
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, "Die Hilfe konnte nicht aufgerufen werden."},
    {AFX_IDP_INTERNAL_FAILURE, "Interner Anwendungsfehler."},
    {AFX_IDP_PARSE_INT_RANGE, "Geben Sie bitte eine ganze Zahl zwischen %1 und %2 ein."},
    {AFX_IDP_PARSE_UINT, "Geben Sie bitte eine positive ganze Zahl ein."},
    {AFX_IDP_NO_TIMER, "Für dieses Fenster konnte kein Zeitgeber angelegt werden:\n%1\n"
                       "Die Uhr und der tägliche Start laufen nicht."},
};
