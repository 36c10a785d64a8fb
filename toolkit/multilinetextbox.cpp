#include "multilinetextbox.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace tk {

namespace {

// The document splits its text into blocks at every line end and forgets
// which one it was; each block separator carries it in its character
// format instead. A separator without one has the document's usual end.
// A line longer than longestBlock that wraps is held in several blocks,
// since the document lays out a whole block again at every change in it: the
// separators between them are the box's own breaks and stand for nothing
// in the text. A text the box is given is broken every piecesReach
// characters or so, which leaves room to type before a piece grows past
// longestBlock and is broken again.
constexpr int LineEndProperty = QTextFormat::UserProperty + 1;
enum LineEnd { UsualEnd = 0, CrLf = 1, Lf = 2, Break = 3 };
constexpr qsizetype longestBlock = 4096;
constexpr qsizetype piecesReach = longestBlock * 3 / 4;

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

QTextCharFormat withLineEnd(QTextCharFormat format, LineEnd end)
{
    format = plainFormat(format);
    format.setProperty(LineEndProperty, end);
    return format;
}

// Where the box breaks a line that runs on for more than reach characters
// from start: at its last break opportunity in the second half of that
// stretch, where wrapping might have broken it too, else between two
// characters as they show.
qsizetype breakPoint(QStringView line, qsizetype start, qsizetype reach)
{
    const QStringView stretch = line.sliced(start, reach + 1);
    QTextBoundaryFinder opportunities(QTextBoundaryFinder::Line, stretch);
    opportunities.setPosition(reach);
    qsizetype at = opportunities.isAtBoundary() ? reach : opportunities.toPreviousBoundary();
    if (at < reach / 2) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stretch);
        characters.setPosition(reach);
        at = characters.isAtBoundary() ? reach : characters.toPreviousBoundary();
        if (at <= 0)
            at = reach;
    }
    return start + at;
}

} // namespace

class MultiLineTextBox::View : public QPlainTextEdit {
public:
    explicit View(QWidget* parent)
        : QPlainTextEdit(parent)
    {
        setTabChangesFocus(true);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        connect(document(), &QTextDocument::contentsChange, this, &View::noteChange);
    }

    QString text() const { return textOf(0, document()->characterCount() - 1); }

    void replaceText(QString text)
    {
        settingText_ = true;
        // A text the box is given is no edit to undo; turning the record
        // off also forgets the edits before it.
        document()->setUndoRedoEnabled(false);

        // One pass finds the line ends, where long lines break and the
        // pieces that the text is handed over in: each ends at a line end
        // or a break, as the document takes a line end within a piece.
        struct Piece {
            qsizetype end;
            bool broken; // the box breaks the line at the piece's end
        };
        constexpr qsizetype pieceSize = 1 << 20;
        std::vector<Piece> pieces;
        std::vector<int> crLfBlocks;
        std::vector<int> lfBlocks;
        const QChar* in = text.constData();
        const qsizetype size = text.size();
        qsizetype lineStart = 0;
        qsizetype pieceStart = 0;
        int block = 0;
        for (qsizetype i = 0; i < size;) {
            const char16_t c = in[i].unicode();
            if (c == u'\r' || c == u'\n') {
                ++block;
                (c == u'\r' ? crLfBlocks : lfBlocks).push_back(block);
                i += c == u'\r' && i + 1 < size && in[i + 1] == u'\n' ? 2 : 1;
                lineStart = i;
                if (i - pieceStart >= pieceSize) {
                    pieces.push_back({i, false});
                    pieceStart = i;
                }
            } else if (i - lineStart == longestBlock && wraps()) {
                lineStart = breakPoint(text, lineStart, piecesReach);
                ++block;
                pieces.push_back({lineStart, true});
                pieceStart = lineStart;
            } else {
                ++i;
            }
        }
        if (pieceStart < size)
            pieces.push_back({size, false});

        // The usual end is the commoner one; only the others are marked.
        const bool lfUsual = lfBlocks.size() > crLfBlocks.size();
        lineEnd_ = lfUsual ? Lf : CrLf;
        // The document's own setPlainText, not the box's: that one gives
        // the new text the format at the old caret, a separator's perhaps.
        document()->setPlainText(QString());
        QTextCursor cursor(document());
        const QTextCharFormat format = plainFormat(cursor.charFormat());
        const QTextCharFormat broken = withLineEnd(format, Break);
        // From the back, each piece let go once the document has it, so
        // that a text handed over whole is never held twice.
        const bool own = text.isDetached();
        cursor.beginEditBlock();
        for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
            const qsizetype start = std::next(piece) == pieces.rend() ? 0 : std::next(piece)->end;
            const QString part = text.sliced(start, piece->end - start);
            if (own) {
                text.truncate(start);
                if (text.capacity() - start > pieceSize)
                    text.squeeze();
            }
            cursor.setPosition(0);
            if (std::any_of(part.cbegin(), part.cend(),
                            [](QChar c) { return takenForSeparator(c.unicode()); }))
                insertBoxText(cursor, part);
            else
                cursor.insertText(part, format);
            if (piece->broken)
                cursor.insertBlock(cursor.blockFormat(), broken);
        }
        cursor.endEditBlock();
        markSeparators(lfUsual ? crLfBlocks : lfBlocks, lfUsual ? CrLf : Lf);
        document()->setUndoRedoEnabled(true);
        setTextCursor(QTextCursor(document()));
        dirty_ = false;
        settingText_ = false;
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
            mendBlocks();
            return;
        }
        // A key that would delete one of the box's own breaks deletes the
        // character beyond it.
        const int before = textCursor().position();
        const bool backspace =
            (key == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) ||
            event->matches(QKeySequence::Backspace);
        const bool deleteKey = event->matches(QKeySequence::Delete);
        if (!textCursor().hasSelection()) {
            const bool backward = backspace || event->matches(QKeySequence::DeleteStartOfWord);
            const bool forward = deleteKey || event->matches(QKeySequence::DeleteEndOfWord);
            if ((backward && breakBefore(before)) || (forward && breakAfter(before))) {
                QTextCursor cursor = textCursor();
                cursor.setPosition(backward ? before - 1 : before + 1);
                setTextCursor(cursor);
            }
        }
        // Typed text takes the format of the character before it, which may
        // be a separator's or a stand-in's.
        const QString typed = event->text();
        const bool typing = isTyped(event);
        if (typing) {
            const QTextCharFormat format = currentCharFormat();
            if (format.hasProperty(LineEndProperty) || format.hasProperty(OriginalProperty))
                setCurrentCharFormat(plainFormat(format));
        }
        // A character typed or deleted with nothing selected is an undo
        // step of its own, which a mend could not join: where one will
        // follow, the box makes the edit itself, as a step that can.
        if (!textCursor().hasSelection() && (typing || backspace || deleteKey)) {
            QTextCursor cursor = textCursor();
            if (!typing)
                cursor.movePosition(backspace ? QTextCursor::PreviousCharacter
                                              : QTextCursor::NextCharacter,
                                    QTextCursor::KeepAnchor);
            if (leavesBlocksToMend(cursor.selectionStart(), cursor.selectionEnd(),
                                   typing ? int(typed.size()) : 0)) {
                cursor = textCursor();
                cursor.beginEditBlock();
                if (typing)
                    cursor.insertText(typed, plainFormat(cursor.charFormat()));
                else if (backspace)
                    cursor.deletePreviousChar();
                else
                    cursor.deleteChar();
                cursor.endEditBlock();
                setTextCursor(cursor);
                ensureCursorVisible();
                mendBlocks();
                return;
            }
        }
        QPlainTextEdit::keyPressEvent(event);
        // Either side of a break of the box's own is the same place in the
        // text: a move that stops before one, or only crosses one, goes on.
        const int after = textCursor().position();
        if (isSidewaysMove(event) &&
            (breakAfter(after) || (after == before + 1 && breakAfter(before))))
            QPlainTextEdit::keyPressEvent(event);
        mendBlocks();
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        QPlainTextEdit::inputMethodEvent(event);
        mendBlocks();
    }

    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source->hasText())
            return;
        QTextCursor cursor = textCursor();
        insertBoxText(cursor, source->text());
        setTextCursor(cursor);
        ensureCursorVisible();
        mendBlocks();
    }

    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        auto* data = new QMimeData;
        data->setText(textOf(cursor.selectionStart(), cursor.selectionEnd()));
        return data;
    }

private:
    // Whether the key types its text, as Qt's text controls decide it.
    static bool isTyped(QKeyEvent* event)
    {
        const QString text = event->text();
        if (text.isEmpty())
            return false;
        const QChar c = text.front();
        if (c.category() == QChar::Other_Format)
            return true;
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        if (modifiers == Qt::ControlModifier ||
            modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
            return false;
        return c.isPrint() || c.category() == QChar::Other_PrivateUse || c == u'\t' ||
               (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
    }

    static bool isSidewaysMove(QKeyEvent* event)
    {
        for (const QKeySequence::StandardKey move :
             {QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar,
              QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
              QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
              QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord}) {
            if (event->matches(move))
                return true;
        }
        return false;
    }

    // Only lines that wrap are broken: one that does not shows whole, as
    // one line, however long.
    bool wraps() const { return lineWrapMode() != NoWrap; }

    LineEnd endBefore(const QTextBlock& block) const
    {
        const int end = block.charFormat().intProperty(LineEndProperty);
        return end == UsualEnd ? lineEnd_ : static_cast<LineEnd>(end);
    }

    // Whether a position starts a block that one of the box's own breaks
    // ends the line before.
    bool breakBefore(int position) const
    {
        const QTextBlock block = document()->findBlock(position);
        return block.position() == position && block.previous().isValid() &&
               endBefore(block) == Break;
    }

    // Whether a position ends a block that one of the box's own breaks
    // follows.
    bool breakAfter(int position) const
    {
        const QTextBlock next = document()->findBlock(position).next();
        return next.isValid() && next.position() == position + 1 && endBefore(next) == Break;
    }

    // Whether putting so many characters, no line end among them, in place
    // of those between two document positions leaves blocks for mendBlocks
    // to mend.
    bool leavesBlocksToMend(int from, int to, int inserted) const
    {
        const QTextBlock first = document()->findBlock(from);
        const QTextBlock last = document()->findBlock(to);
        const int length =
            from - first.position() + inserted + last.position() + last.length() - 1 - to;
        auto joined = [&](const QTextBlock& neighbour, const QTextBlock& second) {
            return neighbour.isValid() && endBefore(second) == Break &&
                   (length == 0 || neighbour.length() - 1 + length <= longestBlock / 2);
        };
        return (length > longestBlock && wraps()) || joined(first.previous(), first) ||
               joined(last.next(), last.next());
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
            if (start > from) {
                const LineEnd end = endBefore(block);
                if (end != Break)
                    out += end == Lf ? QStringView(u"\n") : QStringView(u"\r\n");
            }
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
        const QTextCharFormat crLf = withLineEnd(format, CrLf);
        const QTextCharFormat lf = withLineEnd(format, Lf);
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

    // Notes the stretch that edits changed, in the document's positions of
    // now, for mendBlocks; the box's own changes need no mending.
    void noteChange(int from, int removed, int added)
    {
        if (settingText_ || mending_)
            return;
        auto moved = [&](int position) {
            return position < from ? position : std::max(from + added, position + added - removed);
        };
        changedFrom_ = dirty_ ? std::min(moved(changedFrom_), from) : from;
        changedTo_ = dirty_ ? std::max(moved(changedTo_), from + added) : from + added;
        dirty_ = true;
        // Edits that come by no key or paste of the box (the context
        // menu's, a drop) are mended once they are done.
        if (!mendQueued_) {
            mendQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    mendQueued_ = false;
                    mendBlocks();
                },
                Qt::QueuedConnection);
        }
    }

    // After an edit, about the stretch it changed: a block that grew past
    // longestBlock is broken again, and a break of the box's own goes where
    // it has an empty block beside it (it would show as an empty line) or
    // joins two short ones. Each mend belongs to the edit's own undo step,
    // so undo and redo only ever come back to mended blocks, and find
    // nothing to mend.
    void mendBlocks()
    {
        if (!dirty_)
            return;
        dirty_ = false;
        // Undo and redo come back to blocks as they were; with redo steps
        // left, a mend would also take those away.
        if (document()->availableRedoSteps() > 0)
            return;
        mending_ = true;
        QTextDocument* doc = document();
        const int lastCharacter = doc->characterCount() - 1;
        QTextBlock block = doc->findBlock(std::min(changedFrom_, lastCharacter));
        if (block.previous().isValid())
            block = block.previous();
        QTextBlock lastBlock = doc->findBlock(std::min(changedTo_, lastCharacter));
        if (lastBlock.next().isValid())
            lastBlock = lastBlock.next();
        int last = lastBlock.position();
        QTextCursor cursor(doc);
        bool editing = false;
        auto edit = [&] {
            if (!editing)
                cursor.joinPreviousEditBlock();
            editing = true;
        };
        while (block.isValid() && block.position() <= last) {
            const int start = block.position();
            const int length = block.length() - 1;
            const QTextBlock next = block.next();
            if (next.isValid() && endBefore(next) == Break) {
                const int nextLength = next.length() - 1;
                if (length == 0 || nextLength == 0 || length + nextLength <= longestBlock / 2) {
                    edit();
                    cursor.setPosition(next.position() - 1);
                    cursor.deleteChar();
                    last -= next.position() - 1 < last;
                    block = doc->findBlock(start);
                    continue;
                }
            }
            if (length > longestBlock && wraps()) {
                edit();
                const QString line = block.text();
                std::vector<qsizetype> breaks;
                // In halves, so that typing on has room in either.
                for (qsizetype at = 0; line.size() - at > longestBlock;) {
                    at = breakPoint(line, at, std::min(piecesReach, (line.size() - at) / 2));
                    breaks.push_back(at);
                }
                cursor.setPosition(start);
                const QTextCharFormat broken = withLineEnd(cursor.charFormat(), Break);
                for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) {
                    cursor.setPosition(start + int(*at));
                    cursor.insertBlock(cursor.blockFormat(), broken);
                }
                if (start < last)
                    last += int(breaks.size());
                block = doc->findBlock(start);
                continue;
            }
            block = next;
        }
        if (editing)
            cursor.endEditBlock();
        mending_ = false;
    }

    LineEnd lineEnd_ = CrLf;
    bool settingText_ = false;
    bool mending_ = false;
    bool mendQueued_ = false;
    bool dirty_ = false;
    int changedFrom_ = 0;
    int changedTo_ = 0;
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
    unwatched();
    return static_cast<const View*>(widget_.data())->text();
}

void MultiLineTextBox::setText(QString text)
{
    unwatched();
    static_cast<View*>(widget_.data())->replaceText(std::move(text));
}

void MultiLineTextBox::setFontName(const QString& name)
{
    unwatched();
    font_.name = name;
    applyFont();
}

void MultiLineTextBox::setFontSize(double points)
{
    unwatched();
    font_.size = points;
    applyFont();
}

void MultiLineTextBox::setFontBold(bool bold)
{
    unwatched();
    font_.bold = bold;
    applyFont();
}

void MultiLineTextBox::setFontItalic(bool italic)
{
    unwatched();
    font_.italic = italic;
    applyFont();
}

void MultiLineTextBox::setForeColor(Color color)
{
    unwatched();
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
    unwatched();
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace tk
