#pragma once

#include "timer.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace tk {

class Form;
class Menu;

// A window's menu bar, and the inner area under it where the window's
// controls go. The window is made taller by the bar, so that the area keeps
// the size that the window's design gives. The bar keeps one row at any
// width (Qt's bar does not wrap): the menus that do not fit go behind its
// extension button "»", where they open by mouse, and their access keys
// open them as ever.
class MenuBar {
public:
    explicit MenuBar(Form* form);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    QWidget* area() const { return area_; }
    QMenuBar* bar() const { return bar_; }
    // The size of the inner area, in the window's scale.
    double ScaleWidth() const;
    double ScaleHeight() const;

    // Pops a menu up with its top-left corner at a point of the inner area
    // (twips), and returns when it has closed; a chosen item's Click has
    // run by then.
    void PopupMenu(Menu& menu, double x, double y);

private:
    class Layout;
    friend class Layout;
    friend class Menu;
    void layOut();

    Form* form_;
    QMenuBar* bar_;
    QWidget* area_;
    Layout* layout_;
    bool shown_ = false;
};

struct MenuDesign {
    QString caption;  // "&" marks the access key; "-" makes a separator
    QString shortcut; // "Ctrl+C", "Del", "F5"
    bool checked = false;
    bool enabled = true;
    bool visible = true;
};

// A menu of a menu bar, or an item of a menu. Click runs when the item is
// chosen by the mouse, by its access key or by its shortcut; a menu of the
// bar runs it as it opens. Check marks are the program's: choosing an item
// does not change its own.
class Menu {
public:
    Menu(MenuBar& bar, const MenuDesign& design);
    Menu(Menu& parent, const MenuDesign& design);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    QString Caption() const;
    void setCaption(const QString& caption);
    bool Checked() const { return unwatched(checked_); }
    void setChecked(bool checked);
    bool Enabled() const;
    void setEnabled(bool enabled);
    bool Visible() const;
    void setVisible(bool visible);

    QAction* action() const { return action_; }
    // The list of items under it; made when its first item is.
    QMenu* menu();

    std::function<void()> onClick;

private:
    void setUp(const MenuDesign& design);

    QAction* action_ = nullptr;
    QMenu* menu_ = nullptr;
    QWidget* owner_ = nullptr; // the list that holds the item
    bool checked_ = false;
};

// A menu item array: items of one menu that share one Click handler, which
// receives the item's index.
class MenuArray {
public:
    MenuArray(Menu& parent, std::initializer_list<MenuDesign> items);

    Menu& operator[](int index) { return *items_.at(static_cast<size_t>(index)); }
    int size() const { return static_cast<int>(items_.size()); }

    std::function<void(int index)> onClick;

private:
    std::vector<std::unique_ptr<Menu>> items_;
};

} // namespace tk
