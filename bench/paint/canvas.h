#pragma once

// The paint window with a 2000 x 2000 canvas shown whole (offscreen).

#include "paint/frmimgedit.h"
#include "toolkit/form.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

// Loaded and shown, with the tool chosen through its menu item.
inline FrmImgEdit& largeCanvas(int tool)
{
    FrmImgEdit& window = tk::Form::get<FrmImgEdit>();
    window.Show(tk::Modality::Modeless);
    QImage picture(2000, 2000, QImage::Format_RGB32);
    picture.fill(Qt::white);
    window.picCanvas.setPicture(picture);
    window.resize(2100, 2100);
    window.Form_Resize();
    window.mnuDrawTool[tool].action()->trigger();
    QApplication::processEvents();
    return window;
}
