#pragma once

#include "colors.h"
#include "units.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QEventLoop;

namespace tk {

class TitleBarKeeper;
class KeepWindows;

enum class Border { None, FixedSingle, Sizable, FixedDialog };
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };
enum class Modality { Modeless, Modal };

// A window as its layout gives it. The place and size are those of the
// client area, in twips on the screen.
struct FormDesign {
    QString caption;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    Color backColor = ButtonFace;
    Border border = Border::Sizable;
    bool controlBox = true;
    bool minButton = true;
    bool maxButton = true;
    bool showInTaskbar = true;
    WindowState windowState = WindowState::Normal;
    QString icon;              // resource path
    bool systemPlaces = false; // the system chooses where it opens
    bool centerScreen = false; // its client area in the centre of the screen
    // The unit of the inner area's size and of the positions inside it.
    tk::ScaleMode scaleMode = tk::ScaleMode::Twip;
};

// A window of the program. Each exists once, under its own name: get()
// loads it on first use (building it from its design values and running
// its Load handler), Unload destroys it, and the next get() builds it
// afresh. The program ends when its last window is unloaded, or at End.
class Form : public QWidget {
    Q_OBJECT

public:
    template <class F> static F& get()
    {
        if (Form* form = find(QString::fromLatin1(F::Name)))
            return static_cast<F&>(*form);
        auto* form = new F;
        form->load();
        return *form;
    }
    // A loaded window by name, or null; never loads one.
    static Form* find(const QString& name);
    static const std::vector<Form*>& loadedForms();

    const QString& name() const { return name_; }

    // Modal: returns when the window is hidden or unloaded; meanwhile the
    // other windows take no mouse or key input, and every timer fires.
    void Show(Modality modality = Modality::Modal);
    void Hide();
    // Runs the Unload handler, which may cancel; false when it did.
    bool Unload();
    bool isModalShown() const { return modalLoop_ != nullptr; }
    // True once the window is unloaded, while it is still on its way out.
    bool isUnloaded() const { return disposed_; }

    // Closes every window at once and stops the program: no Unload
    // handler runs and nothing is asked or saved.
    static void End();
    // What End does once the windows are gone; it exits with status 0
    // unless tests put something else here. Returns the handler it replaces.
    static std::function<void()> setEndHandler(std::function<void()> handler);

    QString Caption() const;
    void setCaption(const QString& caption);

    // Outer position and size, in twips.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void Move(double left, double top, double width, double height);
    void setWidth(double twips) { Move(Left(), Top(), twips, Height()); }
    void setHeight(double twips) { Move(Left(), Top(), Width(), twips); }
    // Size of the client area, in the window's scale.
    double ScaleWidth() const;
    double ScaleHeight() const;
    tk::ScaleMode ScaleMode() const { return design_.scaleMode; }

    void setBackColor(Color color);

    tk::WindowState WindowState() const;
    // A window with a fixed border can be maximized too; back in the
    // normal state it has its fixed size again.
    void setWindowState(tk::WindowState state);

protected:
    Form(const char* name, const FormDesign& design);
    ~Form() override;

    virtual void Form_Load() {}
    virtual void Form_Unload(bool& cancel) { (void)cancel; }
    virtual void Form_Resize() {}
    virtual void Form_MouseDown(int button, int shift, double x, double y);
    virtual void Form_KeyDown(int keyCode, int shift);
    // The window takes every key press itself, whatever has the focus.
    void setKeyPreview(bool on) { keyPreview_ = on; }

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class KeepWindows;

    void load();
    void dispose();
    void present();
    void placeClientArea(double left, double top, double width, double height);
    // Outer place and size in pixels, the window manager's frame included.
    QRect outerGeometry() const;
    QMargins framedLikeOthers() const;

    QString name_;
    FormDesign design_;
    QEventLoop* modalLoop_ = nullptr;
    bool disposed_ = false;
    int keepers_ = 0; // the KeepWindows that hold it
    bool keyPreview_ = false;
    QSize fixedSize_; // a fixed-border window's size, while it is maximized
    // The frame that the window manager said it will draw, once asked.
    mutable std::optional<QMargins> expectedFrame_;
    TitleBarKeeper* titleBar_;
};

// Held by every call that waits in a nested event loop (a modal window, a
// message box, a dialog, a popup menu, a yield), where a handler waits
// while others run. A window unloaded meanwhile is hidden and inert at
// once (its timers stay off, it does not show again) but destroyed only
// when every such call that began while it was loaded has returned, so a
// handler of it that resumes there touches a window that is still there.
class KeepWindows {
public:
    KeepWindows();
    ~KeepWindows();
    KeepWindows(const KeepWindows&) = delete;
    KeepWindows& operator=(const KeepWindows&) = delete;

private:
    std::vector<QPointer<Form>> kept_;
};

// The window on top of the others, which a window opening now (not
// counted) is modal over: the innermost one shown modal, else the first
// one shown. Nothing when none is shown.
Form* topWindow(const Form* opening = nullptr);

// Starts the toolkit for the program: fonts, input blocking for modal
// windows, the real clock, and room to decode huge pictures.
void startToolkit();

} // namespace tk
