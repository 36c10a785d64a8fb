#include "menu.h"

#include "form.h"
#include "units.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace tk {

// Keeps the bar across the top of the window and the area under it. It
// sees the window's resize before the window's own Resize handler runs.
class MenuBar::Layout : public QObject {
public:
    Layout(MenuBar& owner, QObject* parent)
        : QObject(parent)
        , owner_(owner)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == owner_.form_)
            owner_.shown_ = true;
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            owner_.layOut();
        return false;
    }

private:
    MenuBar& owner_;
};

MenuBar::MenuBar(Form* form)
    : form_(form)
    , bar_(new QMenuBar(form))
    , area_(new QWidget(form))
    , layout_(new Layout(*this, form))
{
    // In the window, as on the classic desktop, not in a desktop-wide bar.
    bar_->setNativeMenuBar(false);
    bar_->setGeometry(0, 0, form->width(), 0);
    area_->setGeometry(form->rect());
    form->installEventFilter(layout_);
    bar_->installEventFilter(layout_);
}

MenuBar::~MenuBar()
{
    delete layout_;
}

void MenuBar::layOut()
{
    if (bar_->actions().isEmpty())
        return;
    const int width = form_->width();
    const int height = bar_->heightForWidth(width);
    const int grown = height - bar_->height();
    if (grown != 0 && !shown_) {
        // Until the window is first shown its design holds: the bar adds to
        // the window's height, not to the area's.
        const QSize size(width, form_->height() + grown);
        bar_->setGeometry(0, 0, width, height);
        if (form_->minimumSize() == form_->maximumSize())
            form_->setFixedSize(size);
        else
            form_->resize(size);
    }
    const QRect barRect(0, 0, width, height);
    const QRect areaRect(0, height, width, std::max(0, form_->height() - height));
    if (bar_->geometry() != barRect)
        bar_->setGeometry(barRect);
    if (area_->geometry() != areaRect)
        area_->setGeometry(areaRect);
}

double MenuBar::ScaleWidth() const
{
    unwatched();
    return area_->width() * unitsPerPixelX(form_->ScaleMode());
}

double MenuBar::ScaleHeight() const
{
    unwatched();
    return area_->height() * unitsPerPixelY(form_->ScaleMode());
}

namespace {

// A popup menu's items react to the left button only; Qt would also take
// the release of the right one.
class LeftButtonOnly : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        return static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
    }
};

} // namespace

void MenuBar::PopupMenu(Menu& menu, double x, double y)
{
    unwatched();
    const QPoint at(twipsToPixelsX(x), twipsToPixelsY(y));
    LeftButtonOnly filter;
    menu.menu()->installEventFilter(&filter);
    KeepWindows keep;
    menu.menu()->exec(area_->mapToGlobal(at));
    menu.menu()->removeEventFilter(&filter);
}

Menu::Menu(MenuBar& bar, const MenuDesign& design)
    : menu_(new QMenu(bar.bar()))
{
    action_ = bar.bar()->addMenu(menu_);
    QObject::connect(menu_, &QMenu::aboutToShow, [this] {
        if (onClick)
            onClick();
    });
    setUp(design);
    bar.layOut();
}

Menu::Menu(Menu& parent, const MenuDesign& design)
{
    QMenu* list = parent.menu();
    owner_ = list;
    action_ = design.caption == QStringLiteral("-") ? list->addSeparator()
                                                    : list->addAction(design.caption);
    QObject::connect(action_, &QAction::triggered, [this] {
        // Qt turns the check mark of a checkable item as it is chosen; here
        // only the program sets it.
        action_->setChecked(checked_);
        if (onClick)
            onClick();
    });
    setUp(design);
}

Menu::~Menu() = default;

void Menu::setUp(const MenuDesign& design)
{
    if (!action_->isSeparator())
        action_->setText(design.caption);
    if (!design.shortcut.isEmpty())
        action_->setShortcut(QKeySequence(design.shortcut, QKeySequence::PortableText));
    setChecked(design.checked);
    action_->setEnabled(design.enabled);
    action_->setVisible(design.visible);
}

QMenu* Menu::menu()
{
    if (!menu_) {
        menu_ = new QMenu(owner_);
        action_->setMenu(menu_);
    }
    return menu_;
}

QString Menu::Caption() const
{
    unwatched();
    return action_->text();
}

void Menu::setCaption(const QString& caption)
{
    unwatched();
    action_->setText(caption);
}

void Menu::setChecked(bool checked)
{
    unwatched();
    checked_ = checked;
    // Only a checked item is checkable, so that an unchecked one shows no
    // empty box.
    if (checked)
        action_->setCheckable(true);
    action_->setChecked(checked);
    if (!checked)
        action_->setCheckable(false);
}

bool Menu::Enabled() const
{
    unwatched();
    return action_->isEnabled();
}

void Menu::setEnabled(bool enabled)
{
    unwatched();
    action_->setEnabled(enabled);
}

bool Menu::Visible() const
{
    unwatched();
    return action_->isVisible();
}

void Menu::setVisible(bool visible)
{
    unwatched();
    action_->setVisible(visible);
}

MenuArray::MenuArray(Menu& parent, std::initializer_list<MenuDesign> items)
{
    for (const MenuDesign& design : items) {
        const int index = size();
        items_.push_back(std::make_unique<Menu>(parent, design));
        items_.back()->onClick = [this, index] {
            if (onClick)
                onClick(index);
        };
    }
}

} // namespace tk
