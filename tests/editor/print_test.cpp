/*
 * Drives the editor's printing from its buttons through the font and print dialogs into a PDF
 * file, then judges that file by what poppler's command line tools report. The fixture opens the
 * editor and names the output inside a temporary folder. A test pastes text, may answer the font
 * dialog, prints, and reads the result back as text, font names, word boxes or a rendered page.
 * The path in the fixture is shared by the printing and the reading side, so a test that wants
 * another file changes it before printing.
 */
#include "editor.h"
#include "tests/driver/fontdialog.h"
#include "tests/driver/mounts.h"
#include "tests/driver/printdialog.h"
#include "tests/platform/files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace driver;
using namespace editor;

namespace {

// What poppler's tools make of a PDF file.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that does not start or runs past 30 seconds makes the wait return false. The
    // failure recorded here is not fatal, so callers go on with an empty string and must cope with
    // it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString withoutBlanks(QString text)
{
    // Form KC folds compatibility characters, such as the single "fi" ligature into the letters f
    // and i. Dropping all white space makes wraps and the form feeds between pages irrelevant to a
    // comparison.
    return text.normalized(QString::NormalizationForm_KC).remove(QRegularExpression("\\s"));
}

class Print : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        open();
        pdf = folder.filePath("out.pdf");
    }
    void printToFile()
    {
        click(&n->Command6);
        // A failed ASSERT leaves this helper only; the calling test carries on after it.
        ASSERT_TRUE(printDialogShown());
        printToPdf(pdf);
        ASSERT_FALSE(printDialogShown());
    }
    // The font dialog answered with a family, style and size.
    void chooseFont(const QString& family, const QString& style, const QString& size,
                    const QString& color = {})
    {
        // The dialog has to be open before the choices and is answered last. An empty colour
        // leaves the dialog's own choice alone.
        click(&n->Command4);
        chooseFontFamily(family);
        chooseFontStyle(style);
        chooseFontSize(size);
        if (!color.isEmpty())
            chooseFontColor(color);
        answerFont();
    }
    int pages() const
    {
        const QRegularExpressionMatch m =
            QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf}));
        // No match, as after a failed run, counts as 0 pages, which fails a check for a minimum.
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // Each test gets a fixture of its own and so an empty folder, which is deleted with its
    // contents afterwards.
    QTemporaryDir folder;
    QString pdf;
};

TEST_F(Print, TheWholeTextComesBackFromThePdfFileOverSeveralPages)
{
    QString text = QString::fromUtf8("日本語のテキストも印刷する\r\n");
    for (int i = 1; i <= 250; ++i)
        text += QString("Line %1 of the text\r\n").arg(i);
    // Ten words of 6 characters and fifty of 7, blanks included, make 410 characters, too many for
    // one printed line.
    QString longLine;
    for (int i = 0; i < 60; ++i)
        longLine += QString("word%1 ").arg(i);
    text += longLine + "\nafter a lone LF";
    paste(text);
    printToFile();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString printed = run("pdftotext", {pdf, "-"});
    EXPECT_EQ(withoutBlanks(printed), withoutBlanks(text));
    EXPECT_GE(pages(), 3);
    // The long line is not cut but wrapped over lines of its own.
    EXPECT_TRUE(printed.contains("word0 word1"));
    // The comparison above ignores line breaks, so this check is what shows that a lone LF ends a
    // line.
    EXPECT_FALSE(printed.contains("word59 after"));
}

TEST_F(Print, ThePrinterTakesTheBoxsFaceWeightSlantAndSizeNotItsColour)
{
    struct Case {
        QString family;
        QString style;
        double size;
        QString pdfFont; // as pdffonts names it
    };
    const Case cases[] = {
        {"DejaVu Serif", "Bold Italic", 24, "DejaVuSerif-BoldItalic"},
        {"DejaVu Sans Mono", "Regular", 12, "DejaVuSansMono"},
        {"Liberation Sans", "Bold", 16, "LiberationSans-Bold"},
        {"DejaVu Sans", "Italic", 10, "DejaVuSans-Oblique"},
    };
    paste("Printed in the box's font");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdfFont.toStdString());
        chooseFont(c.family, c.style, QString::number(c.size), "Red");
        // Printing over an existing file brings up a question that printToFile() does not answer,
        // and an old file could pass for the new one.
        QFile::remove(pdf);
        printToFile();
        // The first two lines are the table's heading. The newline at the end leaves an empty last
        // piece, which the loop skips.
        const QStringList fonts = run("pdffonts", {pdf}).split('\n').mid(2);
        ASSERT_FALSE(fonts.isEmpty());
        for (const QString& font : fonts) {
            if (font.isEmpty())
                continue;
            // A subset's name may carry a tag: "ABCDEF+DejaVuSerif".
            EXPECT_EQ(font.section(' ', 0, 0).section('+', -1), c.pdfFont);
        }
        // The words' boxes are as tall as the face's lines at that size.
        const QRegularExpression word("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\"");
        auto words = word.globalMatch(run("pdftotext", {"-bbox", pdf, "-"}));
        int count = 0;
        while (words.hasNext()) {
            const QRegularExpressionMatch m = words.next();
            const double height = m.captured(2).toDouble() - m.captured(1).toDouble();
            // At size 24 a word's box must be more than 24 and less than 32.4 points tall.
            EXPECT_GT(height, c.size);
            EXPECT_LT(height, c.size * 1.35);
            ++count;
        }
        // The pasted text has five words. Without the count, a pattern that matched nothing would
        // pass unnoticed.
        EXPECT_EQ(count, 5);
    }
}

TEST_F(Print, RedTextPrintsBlack)
{
    paste("RED TEXT IN THE BOX\r\nPRINTS BLACK");
    chooseFont("DejaVu Sans", "Bold", "36", "Red");
    // The box must really be red first, or black print would prove nothing.
    ASSERT_EQ(gui([w = n] { return w->Text1.ForeColor(); }), tk::rgb(255, 0, 0));
    printToFile();
    run("pdftoppm", {"-r", "50", "-png", "-singlefile", pdf, folder.filePath("page")});
    const QImage page(folder.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Pure red has value 255 and saturation 255, so it counts as coloured and not as dark.
            // The grey of smoothed edges has saturation 0.
            dark += c.value() < 80;
            coloured += c.saturation() > 40;
        }
    }
    EXPECT_GT(dark, 200);
    EXPECT_EQ(coloured, 0);
}

TEST_F(Print, APrintThatFailsSaysWhyAndLeavesNoPartOfAFile)
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QString("Line %1 of a text too long for a small disk\r\n").arg(i);
    paste(text);
    const QString small = folder.filePath("small");
    ASSERT_TRUE(QDir().mkdir(small));
    mountTmpfs(small, 64);
    struct Case {
        const char* what;
        QByteArray old; // empty: no file there before
    };
    for (const Case& c : {Case{"a new file", {}}, Case{"over an old file", "an old file"}}) {
        SCOPED_TRACE(c.what);
        pdf = small + "/out.pdf";
        if (!c.old.isEmpty())
            put(pdf, c.old);
        click(&n->Command6);
        printToPdf(pdf);
        if (!c.old.isEmpty()) {
            ASSERT_TRUE(boxShown());
            answer(QMessageBox::Yes); // replace it
        }
        ASSERT_TRUE(boxShown());
        EXPECT_EQ(boxTitle(), "書込み中のエラー");
        EXPECT_EQ(boxText(), "No space left on device");
        EXPECT_TRUE(boxHasWarningIcon());
        answer(QMessageBox::Ok);
        EXPECT_FALSE(boxShown());
        EXPECT_TRUE(onScreen(n));
        // The local variable hides the fixture's text(), hence the qualified call.
        EXPECT_EQ(EditorTest::text(), text);
        if (c.old.isEmpty())
            EXPECT_TRUE(QDir(small).isEmpty());
        else
            EXPECT_EQ(bytesOf(pdf), c.old);
    }
    unmount(small);
    // And the printer works again after it.
    pdf = folder.filePath("again.pdf");
    // The check below expects this word alone, so the paste has to replace the 3000 lines.
    paste("again");
    printToFile();
    EXPECT_EQ(withoutBlanks(run("pdftotext", {pdf, "-"})), "again");
}

TEST_F(Print, CancelPrintsNothing)
{
    paste("never printed");
    click(&n->Command6);
    ASSERT_TRUE(printDialogShown());
    EXPECT_EQ(printDialogPrinters().last(), "Print to File (PDF)");
    cancelPrint();
    EXPECT_FALSE(printDialogShown());
    EXPECT_FALSE(QFile::exists(pdf));
    // An empty folder also rules out a leftover under another name.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(text(), "never printed");
}

} // namespace
