#pragma once

#include "control.h"

#include <functional>

namespace tk {

// A one-line text box. Its Design gives the text (caption), place, font and
// alignment; it has the system's window colours and a sunken frame.
// MaxLength 0 means no limit.
class TextBox : public Control {
public:
    TextBox(QWidget* parent, const Design& design, int maxLength = 0);

    QString Text() const;
    void setText(const QString& text);
    int MaxLength() const;
    void setMaxLength(int characters);
    // The selection: where it starts and how many characters it holds.
    // Setting the start empties it; setting the length selects from the start.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);

    void SetFocus();

    std::function<void()> onGotFocus;
    std::function<void()> onChange;

private:
    class View;
};

} // namespace tk
