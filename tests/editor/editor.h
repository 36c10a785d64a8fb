#pragma once

// The editor as a user meets it: opened modal, typed into, its buttons
// clicked and its dialogs answered.

#include "editor/note.h"
#include "tests/driver/driver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QString>

namespace editor {

class EditorTest : public driver::UserTest {
public:
    // Opens the editor modal, as the desk's button does.
    Note* open()
    {
        driver::act([] { tk::Form::get<Note>().Show(); });
        n = driver::form<Note>();
        return n;
    }
    QString text() const
    {
        return driver::gui([w = n] { return w->Text1.Text(); });
    }
    // Puts a text into the box as a user pastes it, over all it holds.
    void paste(const QString& text)
    {
        driver::act([text] { QApplication::clipboard()->setText(text); });
        driver::click(&n->Text1);
        driver::key(Qt::Key_A, Qt::ControlModifier);
        driver::key(Qt::Key_V, Qt::ControlModifier);
    }
    // The box's font as it is drawn.
    QFontInfo drawnFont() const
    {
        return driver::gui([w = n] { return QFontInfo(w->Text1.widget()->font()); });
    }

    // What the box shows of its text, without its frame and bar.
    QImage textArea() const
    {
        return driver::grab(driver::gui(
            [w = n] { return static_cast<QAbstractScrollArea*>(w->Text1.widget())->viewport(); }));
    }

    Note* n = nullptr;
};

} // namespace editor
