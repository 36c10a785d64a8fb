#pragma once

#include "control.h"

#include <QImage>
#include <QRegion>

namespace tk {

// How drawing combines the pen with the pixels: the pen replaces them, or
// each pixel becomes pixel XOR pen, so that drawing twice restores it.
enum class DrawMode { XorPen = 7, CopyPen = 13 };
enum class FillStyle { Solid = 0, Transparent = 1 };

struct PictureDesign {
    bool autoRedraw = false; // keeps a persistent image that drawing goes to
    bool autoSize = false;   // takes the size of a picture assigned to it
};

// A picture box: a container for other controls, a picture, and with
// AutoRedraw a persistent image that the drawing methods write into and
// the screen shows. Coordinates are in its scale's units (twips, or pixels)
// from the top-left corner of its inner area (inside the border); its size
// is always whole pixels.
class PictureBox : public Control {
public:
    PictureBox(QWidget* parent, const Design& design, const PictureDesign& picture = {});

    // Sizes become the nearest whole number of pixels: Width reads back
    // the size that the screen shows.
    void Move(double left, double top, double width, double height) override;
    double ScaleWidth() const;
    double ScaleHeight() const;

    bool AutoRedraw() const { return unwatched(autoRedraw_); }
    bool AutoSize() const { return unwatched(autoSize_); }

    const QImage& Picture() const { return unwatched(picture_); }
    // With AutoSize the box takes the picture's size; the image starts
    // afresh from the background and the picture. Transparent pixels of the
    // picture take the background colour.
    void setPicture(const QImage& picture);
    // The persistent image: what the box shows, in pixels.
    const QImage& Image() const { return unwatched(image_); }

    Color BackColor() const { return unwatched(backColor_); }
    // Clears the image, as on the classic toolkit.
    void setBackColor(Color color);
    Color ForeColor() const { return unwatched(foreColor_); }
    void setForeColor(Color color);
    tk::DrawMode DrawMode() const { return unwatched(drawMode_); }
    void setDrawMode(tk::DrawMode mode);
    // Pen width in pixels; wider pens than 1 have round ends and joins.
    int DrawWidth() const { return unwatched(drawWidth_); }
    void setDrawWidth(int pixels);
    tk::FillStyle FillStyle() const { return unwatched(fillStyle_); }
    void setFillStyle(tk::FillStyle style);
    Color FillColor() const { return unwatched(fillColor_); }
    void setFillColor(Color color);

    // The drawing methods, in the draw mode and pen width set, clipped at
    // the edge of the image. Box and Circle fill their inside with the
    // fill colour when the fill style is solid.
    void Line(double x1, double y1, double x2, double y2, Color color);
    void Box(double x1, double y1, double x2, double y2, Color color);
    void Circle(double x, double y, double radius, Color color);
    // A round dot as wide as the pen.
    void PSet(double x, double y, Color color);
    // Clears the image to the background colour and the picture.
    void Cls();
    // Copies the rectangle of a picture at (x2, y2), width x height, into
    // the image at (x1, y1): a plain copy of the pixels. In the box's
    // scale, the picture's at the same units per pixel; clipped at both
    // images' edges.
    void PaintPicture(const QImage& picture, double x1, double y1, double width, double height,
                      double x2 = 0, double y2 = 0);
    // The colour of the pixel under a point, or NoPoint outside the image.
    static constexpr Color NoPoint = 0xFFFFFFFFu;
    Color Point(double x, double y) const;

    // For drawing services of their own (the flood fill): the image to
    // paint on, and then the part of it that changed, to be shown.
    QImage& imageToPaint();
    void showChanged(const QRegion& pixels);

    void SetFocus();

protected:
    QPoint innerOrigin() const override { return {border(), border()}; }

private:
    class View;
    friend class View;

    int border() const { return border_ ? 2 : 0; }
    int pixelX(double units) const;
    int pixelY(double units) const;
    QPointF penPoint(double x, double y) const;
    void resizeImage(QSize size);

    bool autoRedraw_;
    bool autoSize_;
    bool border_;
    QImage picture_;
    QImage image_;
    Color backColor_;
    Color foreColor_;
    tk::DrawMode drawMode_ = tk::DrawMode::CopyPen;
    int drawWidth_ = 1;
    tk::FillStyle fillStyle_ = tk::FillStyle::Transparent;
    Color fillColor_ = Black;
};

} // namespace tk
