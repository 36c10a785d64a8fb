#include "note.h"

#include "toolkit/msgbox.h"
#include "toolkit/platform/fontdialog.h"

namespace {

const QString openFilter = QStringLiteral("txt(*.txt)|*.txt|htm(*.htm)|*.htm|all(*.*)|*.*|");
const QString saveFilter =
    QStringLiteral("txt(*.txt)|*.txt|htm(*.htm)|*.htm|ed(*.ed)|*.ed|bms(bm98)|*.bms|"
                   "as file(*.as)|*.as|mnote(*.mnot)|*.mnote|");

} // namespace

Note::Note()
    : Form(Name, {.caption = "V-Avezud",
                  .left = 3105,
                  .top = 2175,
                  .width = 6585,
                  .height = 4410,
                  .backColor = 0xFFC0C0,
                  .border = tk::Border::FixedSingle,
                  .controlBox = false,
                  .minButton = false,
                  .maxButton = false})
{
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
    Command5.onClick = [this] { Command5_Click(); };
    Command6.onClick = [this] { Command6_Click(); };
}

// New: the box empties at once; nothing is asked or saved.
void Note::Command1_Click()
{
    Text1.setText(QString());
    mEncoding = {};
}

// Open: the box changes only once the whole file is read; a cancelled
// dialog or any failure ends it silently.
void Note::Command2_Click()
{
    CommonDialog1.setCancelError(true);
    CommonDialog1.setFilter(openFilter);
    if (!CommonDialog1.ShowOpen())
        return;
    std::optional<tk::DecodedText> file = tk::readTextFile(CommonDialog1.FileName());
    if (!file)
        return;
    mEncoding = std::move(file->encoding);
    // Moved in, so that the box lets the text go as it takes it.
    Text1.setText(std::move(file->text));
}

// Save: the whole text under the chosen name, no extension added. A
// cancelled dialog ends it silently; a failed write shows why, and leaves
// the old file as it was and the text in the box.
void Note::Command3_Click()
{
    CommonDialog1.setCancelError(true);
    CommonDialog1.setFilter(saveFilter);
    // Asked always, not only while the font dialog's flags happen to ask.
    if (!CommonDialog1.ShowSave(tk::OverwritePrompt))
        return;
    const QString failure = tk::saveTextFile(CommonDialog1.FileName(), Text1.Text(), mEncoding);
    if (!failure.isEmpty())
        tk::ShowWriteError(failure);
}

// Font: the dialog starts from the box's font and black; OK or Cancel, its
// font and colour then go to the box, its underline and strikeout do not.
void Note::Command4_Click()
{
    CommonDialog1.setFontName(Text1.FontName());
    CommonDialog1.setFontSize(Text1.FontSize());
    CommonDialog1.setFontBold(Text1.FontBold());
    CommonDialog1.setFontItalic(Text1.FontItalic());
    CommonDialog1.setColor(tk::Black);
    CommonDialog1.setFlags(tk::BothFonts | tk::FontEffects);
    CommonDialog1.ShowFont();
    Text1.setFontName(CommonDialog1.FontName());
    Text1.setFontSize(CommonDialog1.FontSize());
    Text1.setFontBold(CommonDialog1.FontBold());
    Text1.setFontItalic(CommonDialog1.FontItalic());
    Text1.setForeColor(CommonDialog1.Color());
}

// End.
void Note::Command5_Click()
{
    Unload();
}

// Print: the whole text in one document, in the box's font, in black. A
// cancelled dialog ends it silently; a failing printer shows why.
void Note::Command6_Click()
{
    CommonDialog1.setCancelError(true);
    CommonDialog1.setFlags(0);
    if (!CommonDialog1.ShowPrinter(Printer))
        return;
    Printer.setFontName(Text1.FontName());
    Printer.setFontSize(Text1.FontSize());
    Printer.setFontBold(Text1.FontBold());
    Printer.setFontItalic(Text1.FontItalic());
    Printer.Print(Text1.Text());
    const QString failure = Printer.EndDoc();
    // The same box as a failed save: a print that fails is a write that
    // fails, to the printer or to its file.
    if (!failure.isEmpty())
        tk::ShowWriteError(failure);
}
