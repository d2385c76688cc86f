// The string table, the program's one language (German): the program's own string, the
// framework's messages, and every text the platform shows or prints, the lines on standard
// error among them.
#include "platform/base/PlatformText.h"
#include "platform/base/WinUser.h"
#include "res/Resource.h"
#include "res/ResourceTables.h"

// Each row pairs a resource number with its text; ResourceTables.h fixes the count at 73, so a row
// added or removed changes it there as well. In the menu texts & marks the mnemonic letter and \t
// sets Alt+F4 off as the shortcut. %1 and %2 are what AfxFormatString2 fills in: for
// AFX_IDP_FAILED_TO_SAVE_DOC, reportFailedSave passes the settings path and the reason, and prints
// the same two in IDS_LINE_NOT_SAVED after the program name. IDS_X_DISPLAY receives displayName's
// name with the screen cut off, so DISPLAY=":0.0" gives "X display :0".
const StringResource kStrings[] = {
    {IDS_ABOUTBOX, "Inf&o über Tolvane..."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Die Einstellungen konnten nicht in %1 gespeichert werden:\n%2"},
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, "Die Hilfe konnte nicht aufgerufen werden."},
    {AFX_IDP_INTERNAL_FAILURE, "Interner Anwendungsfehler."},
    {AFX_IDP_PARSE_INT_RANGE, "Geben Sie bitte eine ganze Zahl zwischen %1 und %2 ein."},
    {AFX_IDP_PARSE_UINT, "Geben Sie bitte eine positive ganze Zahl ein."},
    {AFX_IDP_NO_TIMER, "Für dieses Fenster konnte kein Zeitgeber angelegt werden:\n%1\n"
                       "Die Uhr und der tägliche Start laufen nicht."},

    {AFX_IDS_SCRESTORE, "&Wiederherstellen"},
    {AFX_IDS_SCMOVE, "&Verschieben"},
    {AFX_IDS_SCSIZE, "&Größe ändern"},
    {AFX_IDS_SCMINIMIZE, "Mi&nimieren"},
    {AFX_IDS_SCMAXIMIZE, "Ma&ximieren"},
    {AFX_IDS_SCCLOSE, "&Schließen\tAlt+F4"},

    {IDS_HELP_TITLE, "Hilfe"},
    {IDS_HELP_UNREADABLE, "<p>Die Hilfedatei <b>%1</b> kann nicht gelesen werden: %2.</p>"},
    {IDS_HELP_NOT_FOUND, "<p>Die Hilfedatei <b>%1</b> wurde weder in %2 noch unter den "
                         "eingebauten Dateien gefunden.</p>"},
    {IDS_HELP_MISSING, "sie ist nicht vorhanden"},
    {IDS_HELP_NOT_REGULAR, "sie ist keine gewöhnliche Datei"},
    {IDS_HELP_TOO_LARGE, "sie ist zu groß"},
    {IDS_HELP_TOO_INTRICATE, "sie lässt sich nicht rasch genug darstellen"},

    {IDS_LINE, "%1: %2"},
    {IDS_LINE_SETTINGS_NOT_USED, "%1: the settings file %2 is not used: %3."},
    {IDS_LINE_NOT_SAVED, "%1: the settings could not be saved to %2: %3."},
    {IDS_LINE_DISPLAY_LOST, "%1: the connection to the display was lost."},
    {IDS_LINE_DISPLAY_LOST_SAVED, "%1: the connection to the display was lost; settings saved."},
    {IDS_LINE_CANNOT_OPEN_DISPLAY, "%1: cannot open the %2."},
    {IDS_LINE_SETUID, "%1: refuses to run setuid or setgid."},
    {IDS_LINE_NO_DISPLAY, "%1: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                          "start it on a desktop, or without one under xvfb-run."},
    {IDS_LINE_NO_TIMER, "%1: the window's timer could not be made: %2; the clock and the daily "
                        "start do not run."},

    {IDS_LINE_FEW_DESCRIPTORS, "%1: needs %2 free file descriptors, but their limit (ulimit -n) "
                               "leaves %3; it does not start."},
    {IDS_LINE_LITTLE_ADDRESS_SPACE, "%1: needs %2 MiB of address space, but its limit (ulimit -v) "
                                    "allows %3 MiB; it does not start."},
    {IDS_LINE_LOW_LIMIT, "%1: needs %2 KiB of %3, but its limit (ulimit -%4) allows %5 KiB; it "
                         "does not start."},
    {IDS_X_DISPLAY, "X display %1"},
    {IDS_WAYLAND_DISPLAY, "Wayland display %1"},
    {IDS_ANY_DISPLAY, "display"},

    {IDS_COPY_NO_LOCK_ANYWHERE, "nothing keeps a second copy for %1 out: its folder keeps no "
                                "lock (%2), and no folder of your own is open to keep one in."},
    {IDS_COPY_LOCK_ELSEWHERE, "the folder of %1 keeps no lock (%2); a second copy is kept out "
                              "only for starts that meet in %3."},
    {IDS_PLACE_REFUSED, "%1 is not used to meet other copies: %2."},
    {IDS_COPY_LOCK_SILENT, "the lock for %1 cannot say where this copy listens."},
    {IDS_COPY_OTHER_NAMES, "%1 may also be reached under another name (%2); a copy started "
                           "through that name is not kept out."},
    {IDS_COPY_PROCESS, "process %1"},
    {IDS_COPY_CANNOT_BRING, "already running for %1, %2; its window cannot be brought to the "
                            "front from here."},
    {IDS_COPY_ON_OTHER_DISPLAY, "already running for %1 on %2, process %3."},
    {IDS_COPY_DOES_NOT_ANSWER, "a copy for %1 (%2) does not answer; this start ends."},
    {IDS_COPY_UNREACHABLE, "a copy for %1 (%2) holds it, and cannot be reached from here; this "
                           "start ends."},
    {IDS_PLACE_NOT_A_FOLDER, "it is not a folder"},
    {IDS_PLACE_OF_ANOTHER_USER, "it belongs to another user"},
    {IDS_PLACE_OPEN_TO_OTHERS, "other users can use it"},
    {IDS_PLACE_NOT_ABSOLUTE, "it is not an absolute path"},
    {IDS_LOCK_FOLDER_OPEN, "others can write it"},
    {IDS_LOCK_NAME_TAKEN, "another user has the name %1"},
    {IDS_NAME_HARD_LINKS, "it has %1 hard links"},
    {IDS_NAME_MOUNTED, "it is mounted onto its name"},
    {IDS_NAME_MIRRORED, "its folder is on a FUSE file system, which may mirror another"},
    {IDS_LOCK_FUSE, "a FUSE file system, whose locks may not be its files'"},

    {IDS_FILE_ROOT_OPEN, "the folder / can be written by others"},
    {IDS_FILE_FOLDER_ERROR, "its folder %1: %2"},
    {IDS_FILE_LINK_OF_ANOTHER, "the link %1 belongs to another user"},
    {IDS_FILE_FOLDER_OF_ANOTHER, "the folder %1 belongs to another user"},
    {IDS_FILE_FOLDER_WRITABLE_BY_ANYONE, "the folder %1 can be written by anyone"},
    {IDS_FILE_FOLDER_WRITABLE_BY_GROUP, "the folder %1 can be written by others in its group"},
    {IDS_FILE_FOLDER_WRITABLE_BY_LIST, "the folder %1 can be written by others through its "
                                       "access list"},
    {IDS_FILE_IS_FOLDER, "it is a folder"},
    {IDS_FILE_NOT_REGULAR, "it is not a regular file"},
    {IDS_FILE_OF_ANOTHER, "it belongs to another user"},
    {IDS_FILE_WRITABLE_BY_ANYONE, "anyone can write it"},
    {IDS_FILE_WRITABLE_BY_GROUP, "others in its group can write it"},
    {IDS_FILE_WRITABLE_BY_LIST, "its access list lets others write it"},
    {IDS_FILE_FOLDER_CANNOT_BE_MADE, "its folder %1 cannot be made: %2"},
    {IDS_FILE_READ_ONLY, "it is read-only"},
    {IDS_FILE_FOLDER_READ_ONLY, "its folder is read-only"},
    {IDS_FILE_ACCESS_NOT_KEPT, "the new file cannot keep the old one's %1: %2"},
    {IDS_FILE_SAVED_NOT_USABLE, "the new file would not be used: %1"},
};
