// Realises a dialog template as Qt widgets: a frame with the template's caption, font and
// frame flags, and one widget per control in template order. It is the one place where
// dialog units become pixels, from the base units of the template's font.
#pragma once

#include "platform/base/Resources.h"

#include <QFont>
#include <QRect>

class CDialog;
class QWidget;

class DialogBuilder {
public:
    explicit DialogBuilder(const DialogTemplate& dialogTemplate);

    QWidget* createFrame(CDialog& dialog) const;
    QWidget* createControl(const DialogItemTemplate& item, QWidget* frame) const;
    QRect toPixels(short x, short y, short cx, short cy) const;

    // A caption as shown: '&' marks the mnemonic and "&&" stands for '&'.
    static QString withoutMnemonic(const QString& caption);

    int baseUnitX() const { return m_baseX; }
    int baseUnitY() const { return m_baseY; }

private:
    const DialogTemplate& m_template;
    QFont m_font;
    int m_baseX;
    int m_baseY;
};
