/*
 * Puts a QLineEdit behind the TextBox calls and turns its text changes and focus events into
 * onChange and onGotFocus. The View's mouse handling lets a selection made in onGotFocus survive
 * the click that brought the focus. The widget itself holds the text and the selection, and a
 * timer tick that reads or sets them is marked unwatched, so it does not sleep.
 */
#include "textbox.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace tk {

namespace {

// The classic limit of a text box when none is set.
constexpr int noLimit = 32767;

} // namespace

class TextBox::View : public QLineEdit {
public:
    View(QWidget* parent, TextBox& box)
        : QLineEdit(parent)
        , box_(box)
    {
        connect(this, &QLineEdit::textChanged, this, [this] {
            if (box_.onChange)
                box_.onChange();
        });
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // The base goes first because it may change the selection itself; what the handler selects
        // then stands.
        QLineEdit::focusInEvent(event);
        focusedByPress_ = event->reason() == Qt::MouseFocusReason;
        if (box_.onGotFocus)
            box_.onGotFocus();
    }

    // The press that brings the focus would put the cursor where it fell and
    // undo what GotFocus selected: that press, and its drag, are the focus's.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (focusedByPress_) {
            // One press is taken for each focus; the next one moves the cursor as usual.
            focusedByPress_ = false;
            swallowing_ = true;
            event->accept();
            return;
        }
        QLineEdit::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!swallowing_)
            QLineEdit::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (swallowing_) {
            swallowing_ = false;
            event->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }

private:
    TextBox& box_;
    bool focusedByPress_ = false;
    bool swallowing_ = false;
};

namespace {

QLineEdit* viewOf(QWidget* widget)
{
    return static_cast<QLineEdit*>(widget);
}

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

TextBox::TextBox(QWidget* parent, const Design& design, int maxLength)
    : Control(new View(parent, *this), design)
{
    QLineEdit* view = viewOf(widget_);
    view->setFont(toQFont(design.font));
    view->setAlignment(alignmentOf(design.alignment));
    setMaxLength(maxLength);
    // onChange is still empty during construction, so the caption runs no handler.
    view->setText(design.caption);
}

QString TextBox::Text() const
{
    unwatched();
    return viewOf(widget_)->text();
}

void TextBox::setText(const QString& text)
{
    unwatched();
    // QLineEdit would drop the selection and move the cursor to the end even for the same text.
    if (text != Text())
        viewOf(widget_)->setText(text);
}

int TextBox::MaxLength() const
{
    unwatched();
    const int length = viewOf(widget_)->maxLength();
    // A limit set to exactly 32767 also reads back as 0.
    return length == noLimit ? 0 : length;
}

void TextBox::setMaxLength(int characters)
{
    unwatched();
    viewOf(widget_)->setMaxLength(characters > 0 ? characters : noLimit);
}

int TextBox::SelStart() const
{
    unwatched();
    const QLineEdit* view = viewOf(widget_);
    return view->hasSelectedText() ? view->selectionStart() : view->cursorPosition();
}

void TextBox::setSelStart(int start)
{
    unwatched();
    viewOf(widget_)->setCursorPosition(start);
}

int TextBox::SelLength() const
{
    unwatched();
    return viewOf(widget_)->selectionLength();
}

void TextBox::setSelLength(int length)
{
    unwatched();
    QLineEdit* view = viewOf(widget_);
    // The cursor can't serve as the start: with 3 characters selected from 2 it stands at 5, while
    // SelStart gives 2. A length of 1 then selects from 2, and 0 puts the cursor there.
    const int start = SelStart();
    if (length > 0)
        view->setSelection(start, length);
    else
        view->setCursorPosition(start);
}

void TextBox::SetFocus()
{
    unwatched();
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace tk
