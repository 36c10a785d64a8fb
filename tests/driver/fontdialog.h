#pragma once

// The toolkit's font dialog as a user meets it: its lists, effects and
// sample, answered with clicks and typing.

#include <QImage>
#include <QString>
#include <QStringList>

namespace driver {

bool fontDialogShown();
// What the dialog shows now: the name, style and size boxes, the effects.
QString fontDialogFamily();
QString fontDialogStyle();
QString fontDialogSize();
bool fontDialogUnderline();
bool fontDialogStrikeout();
QString fontDialogColor();
bool fontDialogEffectsShown();
QStringList fontDialogFamilies();
QStringList fontDialogStyles();
QStringList fontDialogSizes();
QStringList fontDialogColors();
QImage fontDialogSample();

// Clicks the entry in its list; a size that is not listed is typed into
// the size box instead. A colour is picked from the opened colour list.
void chooseFontFamily(const QString& family);
void chooseFontStyle(const QString& style);
void chooseFontSize(const QString& size);
void chooseFontColor(const QString& color);
// Types into the name box, over what it holds.
void typeFontFamily(const QString& text);
// Clicks the "Underline" or "Strikeout" box.
void clickFontEffect(const QString& caption);
void answerFont(); // OK
void cancelFont();

} // namespace driver
