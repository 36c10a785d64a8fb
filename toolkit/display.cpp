#include "display.h"

#include <QApplication>
#include <QWidget>

namespace tk {

void Beep()
{
    QApplication::beep();
}

void updateDisplay()
{
    if (QWidget* window = QApplication::activeWindow())
        window->repaint();
    QGuiApplication::sync();
}

} // namespace tk
