#include "msgbox.h"

#include "timer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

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

} // namespace

void placeOverActiveWindow(QWidget& dialog)
{
    if (const QWidget* over = QApplication::activeWindow()) {
        dialog.adjustSize();
        dialog.move(over->frameGeometry().center() - dialog.rect().center());
    }
}

int MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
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
    placeOverActiveWindow(box);
    box.exec();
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
