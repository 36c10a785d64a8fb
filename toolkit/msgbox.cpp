#include "msgbox.h"

#include "form.h"
#include "timer.h"
#include "toolkit/platform/windowmanager.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace tk {

namespace {

// A Yes/No question has no way out but its two answers: Esc and the close
// box do nothing, as Qt would otherwise take them for No.
class AnswerRequired : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

// The window a dialog opens over: the modal window on top, as every
// window of the program is modal, else the active one. Not the active one
// first: once a dialog has closed, no window is active until the window
// manager has activated the one below.
QWidget* opener()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // None is active while the window manager has yet to activate one.
    return topWindow();
}

// A window manager draws the title centred between the buttons of the
// title bar and cuts it short where it does not fit. The common layouts
// have up to four buttons on a side (a menu, minimize, maximize, close),
// each about as wide as a line of the title font is high.
void fitTitle(QWidget& dialog)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int missing =
        metrics.horizontalAdvance(dialog.windowTitle()) + 2 * 4 * metrics.height() - dialog.width();
    if (missing <= 0)
        return;
    // A message box sets its size afresh from what its parts need whenever
    // its layout changes: its text gets the room.
    auto* text = qobject_cast<QMessageBox*>(&dialog)
                     ? dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))
                     : nullptr;
    if (text) {
        text->setMinimumWidth(text->width() + missing);
        QCoreApplication::sendPostedEvents(&dialog, QEvent::LayoutRequest);
    } else {
        dialog.resize(dialog.width() + missing, dialog.height());
    }
}

// Puts the dialog's frame where the place says on the opener's frame, on
// the opener's screen. Before it is on the screen a dialog has no frame
// yet: it will get one like the opener's.
void place(QWidget& dialog, const QWidget* over, Place where)
{
    const QScreen* screen = over ? over->screen() : dialog.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The platform window's frame: the widget's may not have caught up
    // with the frame extents the window manager has since set.
    const QWindow* window = over ? over->windowHandle() : nullptr;
    const QRect opener = window ? window->frameGeometry() : area;
    const QRect client = window ? window->geometry() : area;
    const QMargins margins(client.left() - opener.left(), client.top() - opener.top(),
                           opener.right() - client.right(), opener.bottom() - client.bottom());
    QRect frame = QRect(QPoint(), dialog.size()).marginsAdded(margins);
    frame.moveCenter(opener.center());
    if (where == Place::BelowOpener) {
        if (opener.bottom() + frame.height() <= area.bottom())
            frame.moveTop(opener.bottom() + 1);
        else if (opener.top() - frame.height() >= area.top())
            frame.moveBottom(opener.top() - 1);
    }
    // Within the screen; one larger than the screen shows its top left.
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    // The client area's place, which Qt keeps as given whatever frame the
    // window manager puts round it.
    dialog.setGeometry(frame.marginsRemoved(margins));
}

// A box or dialog offers its close button (Esc) and nothing more.
TitleBar titleBarOf(const QWidget& dialog)
{
    TitleBar bar;
    bar.closeBox = true;
    bar.sizable = !qobject_cast<const QMessageBox*>(&dialog) &&
                  dialog.minimumSize() != dialog.maximumSize();
    return bar;
}

// Places a dialog as it is shown: by then it has its size, which a message
// box only sets as it handles its show event, so that comes first.
class Placement : public QObject {
public:
    Placement(QWidget* opener, Place where)
        : opener_(opener)
        , where_(where)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        watched->event(event);
        auto& dialog = *static_cast<QWidget*>(watched);
        fitTitle(dialog);
        place(dialog, opener_, where_);
        // Before it is mapped: a frame with a close button and no other,
        // above the window it is modal over.
        tellTitleBar(&dialog, titleBarOf(dialog));
        if (opener_ && opener_->windowHandle())
            dialog.windowHandle()->setTransientParent(opener_->windowHandle());
        return true;
    }

private:
    QPointer<QWidget> opener_;
    Place where_;
};

} // namespace

int execDialog(QDialog& dialog, Place where)
{
    Placement placement(opener(), where);
    dialog.installEventFilter(&placement);
    // Where the window manager minimizes or maximizes it anyway.
    TitleBarKeeper keeper(&dialog, titleBarOf(dialog));
    KeepWindows keep;
    const int result = dialog.exec();
    dialog.removeEventFilter(&placement);
    return result;
}

int MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, Place where)
{
    unwatched();
    AnswerRequired answerRequired;
    QMessageBox box(icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title.isEmpty() ? applicationTitle() : title, text);
    switch (buttons) {
    case Buttons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.installEventFilter(&answerRequired);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    execDialog(box, where);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return ResultYes;
    case QMessageBox::No:
        return ResultNo;
    case QMessageBox::Cancel:
        return ResultCancel;
    default:
        return buttons == Buttons::OK ? ResultOK : ResultCancel;
    }
}

void ShowWriteError(const QString& description)
{
    MsgBox(description, Buttons::OK, Icon::Exclamation, QStringLiteral("書込み中のエラー"));
}

} // namespace tk
