#include "multilinetextbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace tk {

namespace {

// The document splits its text into blocks at every line end and forgets
// which one it was; each block separator carries it in its character
// format instead. A separator without one has the document's usual end.
constexpr int LineEndProperty = QTextFormat::UserProperty + 1;
enum LineEnd { NoEnd = 0, CrLf = 1, Lf = 2 };

// The document also takes these characters for block separators; the text
// keeps each as a stand-in character that carries the real one.
constexpr int OriginalProperty = QTextFormat::UserProperty + 2;
constexpr char16_t standIn = QChar::ReplacementCharacter;

bool takenForSeparator(char16_t c)
{
    return c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1;
}

QTextCharFormat plainFormat(QTextCharFormat format)
{
    format.clearProperty(LineEndProperty);
    format.clearProperty(OriginalProperty);
    return format;
}

} // namespace

class MultiLineTextBox::View : public QPlainTextEdit {
public:
    explicit View(QWidget* parent)
        : QPlainTextEdit(parent)
    {
        setTabChangesFocus(true);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    QString text() const { return textOf(0, document()->characterCount() - 1); }

    void replaceText(const QString& text)
    {
        // A text the box is given is no edit to undo; turning the record
        // off also forgets the edits before it.
        document()->setUndoRedoEnabled(false);
        // One pass turns every line end into the document's '\n' and notes
        // which it was; the document then takes the text in one piece.
        QString plain(text.size(), Qt::Uninitialized);
        QChar* out = plain.data();
        std::vector<int> crLfBlocks;
        std::vector<int> lfBlocks;
        bool separatorLike = false;
        int block = 0;
        const QChar* in = text.constData();
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = in[i].unicode();
            if (c == u'\r' || c == u'\n') {
                *out++ = u'\n';
                ++block;
                if (c == u'\r') {
                    crLfBlocks.push_back(block);
                    if (i + 1 < size && in[i + 1] == u'\n')
                        ++i;
                } else {
                    lfBlocks.push_back(block);
                }
                continue;
            }
            separatorLike = separatorLike || takenForSeparator(c);
            *out++ = in[i];
        }
        plain.truncate(out - plain.constData());

        // The document's own setPlainText, not the box's: that one gives
        // the new text the format at the old caret, a separator's perhaps.
        if (separatorLike) {
            lineEnd_ = CrLf;
            document()->setPlainText(QString());
            QTextCursor cursor(document());
            insertBoxText(cursor, text);
        } else {
            // The usual end is the commoner one; only the others are marked.
            const bool lfUsual = lfBlocks.size() > crLfBlocks.size();
            lineEnd_ = lfUsual ? Lf : CrLf;
            document()->setPlainText(plain);
            markSeparators(lfUsual ? crLfBlocks : lfBlocks, lfUsual ? CrLf : Lf);
        }
        document()->setUndoRedoEnabled(true);
        setTextCursor(QTextCursor(document()));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QTextCursor cursor = textCursor();
            insertBoxText(cursor, QStringLiteral("\r\n"));
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
        // Typed text takes the format of the character before it, which may
        // be a separator's or a stand-in's.
        if (!event->text().isEmpty() && event->text().front().isPrint()) {
            const QTextCharFormat format = currentCharFormat();
            if (format.hasProperty(LineEndProperty) || format.hasProperty(OriginalProperty))
                setCurrentCharFormat(plainFormat(format));
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasText())
            return;
        QTextCursor cursor = textCursor();
        insertBoxText(cursor, source->text());
        setTextCursor(cursor);
        ensureCursorVisible();
    }

    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        auto* data = new QMimeData;
        data->setText(textOf(cursor.selectionStart(), cursor.selectionEnd()));
        return data;
    }

private:
    LineEnd endBefore(const QTextBlock& block) const
    {
        const int end = block.charFormat().intProperty(LineEndProperty);
        return end == NoEnd ? lineEnd_ : static_cast<LineEnd>(end);
    }

    // The box's text between two document positions.
    QString textOf(int from, int to) const
    {
        QString out;
        out.reserve(to - from + document()->blockCount());
        for (QTextBlock block = document()->findBlock(from); block.isValid();
             block = block.next()) {
            const int start = block.position();
            if (start > to)
                break;
            if (start > from)
                out += endBefore(block) == Lf ? QStringView(u"\n") : QStringView(u"\r\n");
            const int first = std::max(from, start) - start;
            const int last = std::min(to, start + block.length() - 1) - start;
            appendLine(out, block, first, last);
        }
        return out;
    }

    static void appendLine(QString& out, const QTextBlock& block, int first, int last)
    {
        const QString line = block.text();
        if (!line.contains(QChar(standIn))) {
            out += QStringView(line).mid(first, last - first);
            return;
        }
        const qsizetype base = out.size();
        out += QStringView(line).mid(first, last - first);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int original = fragment.charFormat().intProperty(OriginalProperty);
            if (original == 0)
                continue;
            const int begin = std::max(first, fragment.position() - block.position());
            const int end =
                std::min(last, fragment.position() - block.position() + fragment.length());
            for (int i = begin; i < end; ++i) {
                if (line[i] == QChar(standIn))
                    out[base + i - first] = QChar(char16_t(original));
            }
        }
    }

    // Inserts text at the cursor in place of its selection, with its line
    // ends as they are (a lone CR becomes CR LF) and whole characters only.
    static void insertBoxText(QTextCursor& cursor, const QString& text)
    {
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        const QTextCharFormat format = plainFormat(cursor.charFormat());
        QTextCharFormat crLf = format;
        crLf.setProperty(LineEndProperty, CrLf);
        QTextCharFormat lf = format;
        lf.setProperty(LineEndProperty, Lf);
        qsizetype run = 0;
        auto flush = [&](qsizetype end) {
            if (end > run)
                cursor.insertText(text.mid(run, end - run), format);
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\r' || c == u'\n') {
                flush(i);
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                cursor.insertBlock(cursor.blockFormat(), c == u'\n' ? lf : crLf);
                run = i + 1;
            } else if (takenForSeparator(c)) {
                flush(i);
                QTextCharFormat original = format;
                original.setProperty(OriginalProperty, int(c));
                cursor.insertText(QString(QChar(standIn)), original);
                run = i + 1;
            } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                       text[i + 1].isLowSurrogate()) {
                ++i;
            } else if (QChar::isSurrogate(c)) {
                // Half a character cannot be saved: it stands as U+FFFD.
                flush(i);
                cursor.insertText(QString(QChar(QChar::ReplacementCharacter)), format);
                run = i + 1;
            }
        }
        flush(text.size());
        cursor.endEditBlock();
    }

    // Gives the separators before the listed blocks, in rising order, that
    // line end.
    void markSeparators(const std::vector<int>& blocks, LineEnd end)
    {
        if (blocks.empty())
            return;
        QTextCharFormat format;
        format.setProperty(LineEndProperty, end);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        QTextBlock block = document()->begin();
        int number = 0;
        for (const int wanted : blocks) {
            for (; number < wanted; ++number)
                block = block.next();
            cursor.setPosition(block.position() - 1);
            cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
        cursor.endEditBlock();
    }

    LineEnd lineEnd_ = CrLf;
};

MultiLineTextBox::MultiLineTextBox(QWidget* parent, const Design& design, ScrollBars scrollBars)
    : Control(new View(parent), design)
    , font_(design.font.name.isEmpty() || design.font.size <= 0 ? defaultFont() : design.font)
    , foreColor_(design.foreColor)
{
    auto* view = static_cast<View*>(widget_.data());
    const bool horizontal = scrollBars == ScrollBars::Horizontal || scrollBars == ScrollBars::Both;
    const bool vertical = scrollBars == ScrollBars::Vertical || scrollBars == ScrollBars::Both;
    view->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    view->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, toQColor(design.backColor));
    palette.setColor(QPalette::Text, toQColor(foreColor_));
    view->setPalette(palette);
    applyFont();
    if (!design.caption.isEmpty())
        view->replaceText(design.caption);
}

QString MultiLineTextBox::Text() const
{
    return static_cast<const View*>(widget_.data())->text();
}

void MultiLineTextBox::setText(const QString& text)
{
    static_cast<View*>(widget_.data())->replaceText(text);
}

void MultiLineTextBox::setFontName(const QString& name)
{
    font_.name = name;
    applyFont();
}

void MultiLineTextBox::setFontSize(double points)
{
    font_.size = points;
    applyFont();
}

void MultiLineTextBox::setFontBold(bool bold)
{
    font_.bold = bold;
    applyFont();
}

void MultiLineTextBox::setFontItalic(bool italic)
{
    font_.italic = italic;
    applyFont();
}

void MultiLineTextBox::setForeColor(Color color)
{
    foreColor_ = color;
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Text, toQColor(color));
    widget_->setPalette(palette);
}

void MultiLineTextBox::applyFont()
{
    const QFont font = toQFont(font_);
    if (font != widget_->font())
        widget_->setFont(font);
}

void MultiLineTextBox::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace tk
