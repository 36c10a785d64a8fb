#include "commandbutton.h"

#include "image.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tk {

class CommandButton::View : public QPushButton {
public:
    View(QWidget* parent, CommandButton& button)
        : QPushButton(parent)
        , button_(button)
    {
        setAutoDefault(false);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (button_.picture_.isNull()) {
            QPushButton::paintEvent(event);
            return;
        }
        // Graphical style: the bevel, the icon centred at the top, the
        // caption under it.
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        // A graphical button shows its own back colour, flat inside its bevel.
        if (button_.backColor_ != ButtonFace)
            painter.fillRect(rect().adjusted(2, 2, -2, -2), toQColor(button_.backColor_));

        const QPixmap& icon = button_.picture_;
        const int shift = isDown() ? 1 : 0;
        const int iconTop = 4 + shift;
        // The style leaves smoothing on, which blurs the icon on a screen of
        // more device pixels than logical ones; each pixel stays a block.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawPixmap((width() - icon.width()) / 2 + shift, iconTop, icon);
        const QRect textArea(2 + shift, iconTop + icon.height() + 2, width() - 4,
                             height() - iconTop - icon.height() - 4);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         button_.caption_);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(4, 4, -4, -4);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    CommandButton& button_;
};

CommandButton::CommandButton(QWidget* parent, const Design& design)
    : Control(new View(parent, *this), design)
    , caption_(design.caption)
    , backColor_(design.backColor)
    , default_(design.defaultButton)
    , cancel_(design.cancelButton)
{
    auto* view = static_cast<View*>(widget_.data());
    view->setFont(toQFont(design.font));
    if (!design.picture.isEmpty())
        picture_ = loadResourcePicture(design.picture);
    // The access key of "&X" in a caption works as on any button.
    view->setText(caption_);
    QObject::connect(view, &QPushButton::clicked, [this] {
        if (onClick)
            onClick();
    });
}

void CommandButton::setCaption(const QString& caption)
{
    if (caption == caption_) {
        watched_.read();
        return;
    }
    caption_ = caption;
    watched_.changed();
    static_cast<View*>(widget_.data())->setText(caption_);
}

void CommandButton::click()
{
    unwatched();
    if (enabled_ && visible_ && onClick)
        onClick();
}

} // namespace tk
