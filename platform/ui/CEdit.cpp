/*
 * Carries out edit-control requests on the QLineEdit behind the window; when the widget is not a
 * line edit, SetReadOnly returns FALSE and SetSel does nothing.
 */
#include "platform/ui/CEdit.h"

#include <QLineEdit>

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    auto* edit = qobject_cast<QLineEdit*>(Widget());
    if (!edit)
        return FALSE;
    edit->setReadOnly(readOnly != FALSE);
    // The platform shows a read-only field on the window's background, not the field's.
    QPalette palette = edit->parentWidget() ? edit->parentWidget()->palette() : QPalette();
    if (readOnly)
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    // The style bit follows the widget's state, so code that reads the style sees read-only.
    m_dwStyle = readOnly ? (m_dwStyle | ES_READONLY) : (m_dwStyle & ~ES_READONLY);
    return TRUE;
}

void CEdit::SetSel(int start, int end)
{
    auto* edit = qobject_cast<QLineEdit*>(Widget());
    if (!edit)
        return;
    const int length = static_cast<int>(edit->text().size());
    // With the text "hello" (length 5), SetSel(1, -1) makes end 5 and selects 4 characters from
    // index 1.
    if (end < 0 || end > length)
        end = length;
    edit->setSelection(start, end - start);
}
