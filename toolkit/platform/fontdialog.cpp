/*
 * Puts up a modal font chooser and copies its result back to the caller only on OK. The
 * constructor builds the controls, fills the lists, wires the signals and then loads the incoming
 * choice, in that order, because loading relies on the wired handlers. The controls hold the
 * state: the sample and the returned result are both read back from them through the same method.
 * Each list is paired with an edit box; for family and size the edit holds the real value and the
 * list follows it where it can.
 */
#include "fontdialog.h"

#include "toolkit/fonts.h"
#include "toolkit/msgbox.h"
#include "toolkit/numbers.h"
#include "toolkit/timer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace tk {

namespace {

// One row of the colour list: the caption shown and the value kept as the item's data.
struct NamedColor {
    const char* name;
    Color color;
};

// The sixteen standard VGA colours, in the order the classic dialog lists
// them.
constexpr NamedColor vgaColors[] = {
    {"Black", rgb(0, 0, 0)},       {"Maroon", rgb(128, 0, 0)},    {"Green", rgb(0, 128, 0)},
    {"Olive", rgb(128, 128, 0)},   {"Navy", rgb(0, 0, 128)},      {"Purple", rgb(128, 0, 128)},
    {"Teal", rgb(0, 128, 128)},    {"Gray", rgb(128, 128, 128)},  {"Silver", rgb(192, 192, 192)},
    {"Red", rgb(255, 0, 0)},       {"Lime", rgb(0, 255, 0)},      {"Yellow", rgb(255, 255, 0)},
    {"Blue", rgb(0, 0, 255)},      {"Fuchsia", rgb(255, 0, 255)}, {"Aqua", rgb(0, 255, 255)},
    {"White", rgb(255, 255, 255)},
};

// These are only suggestions for the list; another size can be typed, up to the limit below.
constexpr double standardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// In points; both the check on OK and the sample use this as their upper bound.
constexpr double largestSize = 1638;

// The styles every family offers; Qt makes bold and slanted faces where a
// family has none of its own.
enum Style { Regular, Italic, Bold, BoldItalic };
// The order must match Style, since a row number in the style list is read as a Style value: row 2
// is Bold.
constexpr const char* styleNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};

class FontDialog : public QDialog {
public:
    FontDialog(const FontChoice& choice, int flags)
    {
        setObjectName(QStringLiteral("tkFontDialog"));
        setWindowTitle(QStringLiteral("Font"));
        buildControls();
        // Hiding the group does not reset it. The effects and colour loaded below stay in the
        // hidden controls, so OK hands them back unchanged.
        effects_->setVisible(flags & FontEffects);
        families_->addItems(QFontDatabase::families());
        for (const char* style : styleNames)
            styles_->addItem(QString::fromLatin1(style));
        for (const double size : standardSizes)
            sizes_->addItem(numberText(size));
        for (const NamedColor& c : vgaColors)
            addColor(QString::fromLatin1(c.name), c.color);
        // Wired after the lists are filled, so that filling runs no handlers, and before the
        // choice is loaded, because the style edit gets its text only from the style list's
        // handler and the size row is picked only by the size edit's handler.
        connectControls();

        // The face that the name stands for, as it would be drawn.
        const double size = choice.size > 0 ? choice.size : defaultFont().size;
        const QFontInfo face(toQFont({choice.name, size, choice.bold, choice.italic}));
        selectFamily(face.family());
        styles_->setCurrentRow(choice.bold ? (choice.italic ? BoldItalic : Bold)
                                           : (choice.italic ? Italic : Regular));
        sizeEdit_->setText(numberText(size));
        underline_->setChecked(choice.underline);
        strikeout_->setChecked(choice.strikeout);
        // The colours were added in table order, so a table position is also a combo box index:
        // red gives 9. A colour not in the table is added after the sixteen as Custom and gets
        // index 16, so opening the dialog and pressing OK keeps it.
        const auto vga = std::find_if(std::begin(vgaColors), std::end(vgaColors),
                                      [&](const NamedColor& c) { return c.color == choice.color; });
        if (vga == std::end(vgaColors))
            addColor(QStringLiteral("Custom"), choice.color);
        colors_->setCurrentIndex(vga == std::end(vgaColors) ? colors_->count() - 1
                                                            : int(vga - std::begin(vgaColors)));
        // Controls whose value did not change while loading sent no signal, so the sample is drawn
        // once more from the final state.
        showSample();
    }

    // What is chosen; valid after OK.
    FontChoice choice() const
    {
        // With no current row this is -1, which reads as neither bold nor italic.
        const int style = styles_->currentRow();
        return {familyEdit_->text(),
                toNumber(sizeEdit_->text()),
                style == Bold || style == BoldItalic,
                style == Italic || style == BoldItalic,
                underline_->isChecked(),
                strikeout_->isChecked(),
                Color(colors_->currentData().toUInt())};
    }

    // Closes the dialog only when the family is in the list and the size is in range; otherwise it
    // explains, moves the focus to the field at fault and stays open.
    void accept() override
    {
        // The whole name must match, in any letter case. A partly typed name is refused even
        // though the list has moved to a family that begins with it.
        const QList<QListWidgetItem*> exact =
            families_->findItems(familyEdit_->text(), Qt::MatchFixedString);
        if (exact.isEmpty()) {
            MsgBox(QStringLiteral("There is no font with that name.\nChoose a font from the list "
                                  "of fonts."),
                   Buttons::OK, Icon::Exclamation, windowTitle());
            familyEdit_->setFocus();
            return;
        }
        // Takes the list's spelling, so the caller gets the family's name in its own letter case.
        familyEdit_->setText(exact.front()->text());
        const double size = toNumber(sizeEdit_->text());
        // Written as a negated range so that a value that is not a number fails too; 1 and 1638
        // pass, 0 and 1639 do not.
        if (!(size >= 1 && size <= largestSize)) {
            MsgBox(QStringLiteral("Size must be between 1 and %1 points.").arg(largestSize),
                   Buttons::OK, Icon::Exclamation, windowTitle());
            sizeEdit_->setFocus();
            sizeEdit_->selectAll();
            return;
        }
        QDialog::accept();
    }

private:
    void buildControls()
    {
        auto* grid = new QGridLayout;
        const char* captions[] = {"&Font:", "Font st&yle:", "&Size:"};
        // Pointers to the members let one loop create the three columns and still set each field.
        QLineEdit** edits[] = {&familyEdit_, &styleEdit_, &sizeEdit_};
        QListWidget** lists[] = {&families_, &styles_, &sizes_};
        const char* names[] = {"family", "style", "size"};
        for (int i = 0; i < 3; ++i) {
            auto* edit = new QLineEdit;
            auto* list = new QListWidget;
            edit->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("Edit"));
            list->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("List"));
            auto* label = new QLabel(QString::fromLatin1(captions[i]));
            label->setBuddy(edit);
            grid->addWidget(label, 0, i);
            grid->addWidget(edit, 1, i);
            grid->addWidget(list, 2, i);
            *edits[i] = edit;
            *lists[i] = list;
        }
        // A style can only be picked from the list, so the row alone decides it.
        styleEdit_->setReadOnly(true);
        families_->setMinimumWidth(180);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        grid->setColumnStretch(2, 1);

        effects_ = new QGroupBox(QStringLiteral("Effects"));
        strikeout_ = new QCheckBox(QStringLiteral("Stri&keout"));
        underline_ = new QCheckBox(QStringLiteral("&Underline"));
        colors_ = new QComboBox;
        strikeout_->setObjectName(QStringLiteral("strikeout"));
        underline_->setObjectName(QStringLiteral("underline"));
        colors_->setObjectName(QStringLiteral("colors"));
        auto* colorLabel = new QLabel(QStringLiteral("&Color:"));
        colorLabel->setBuddy(colors_);
        auto* effectsLayout = new QVBoxLayout(effects_);
        effectsLayout->addWidget(strikeout_);
        effectsLayout->addWidget(underline_);
        effectsLayout->addWidget(colorLabel);
        effectsLayout->addWidget(colors_);
        grid->addWidget(effects_, 3, 0);

        auto* sampleBox = new QGroupBox(QStringLiteral("Sample"));
        sample_ = new QLabel(QStringLiteral("AaBbYyZz"));
        sample_->setObjectName(QStringLiteral("sample"));
        sample_->setAlignment(Qt::AlignCenter);
        // A fixed size keeps a large font from stretching the dialog; text that does not fit is
        // cut off.
        sample_->setFixedSize(220, 70);
        sample_->setAutoFillBackground(true);
        (new QVBoxLayout(sampleBox))->addWidget(sample_);
        grid->addWidget(sampleBox, 3, 1, 1, 2);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // accept is virtual, so OK runs the checks in the override above.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        grid->addWidget(buttons, 4, 0, 1, 3);
        // The layout makes the dialog the parent of the widgets placed in it, which then deletes
        // them.
        setLayout(grid);
    }

    void connectControls()
    {
        connect(families_, &QListWidget::currentTextChanged, this, [this](const QString& family) {
            // A name differing only in letter case is left as it stands. Setting the text here
            // does not start the handler below, which answers only to the user's typing.
            if (!family.isEmpty() && familyEdit_->text().compare(family, Qt::CaseInsensitive) != 0)
                familyEdit_->setText(family);
            showSample();
        });
        // Typing a name moves the list to the first family it begins.
        connect(familyEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
            const QList<QListWidgetItem*> found = families_->findItems(text, Qt::MatchStartsWith);
            if (!found.isEmpty()) {
                // Without this the list's handler would replace a half-typed name with the full
                // family name at each key.
                const QSignalBlocker quiet(families_);
                families_->setCurrentItem(found.front());
                families_->scrollToItem(found.front(), QAbstractItemView::PositionAtTop);
            }
            showSample();
        });
        connect(styles_, &QListWidget::currentTextChanged, this, [this](const QString& style) {
            styleEdit_->setText(style);
            showSample();
        });
        // No sample call is needed: the changed text triggers the size edit's handler, which draws
        // it.
        connect(sizes_, &QListWidget::currentTextChanged, this, [this](const QString& size) {
            if (!size.isEmpty() && size != sizeEdit_->text())
                sizeEdit_->setText(size);
        });
        connect(sizeEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
            // A size outside the list, such as 13, clears the selection, so no row contradicts the
            // edit.
            const QList<QListWidgetItem*> found = sizes_->findItems(text, Qt::MatchExactly);
            const QSignalBlocker quiet(sizes_);
            sizes_->setCurrentItem(found.isEmpty() ? nullptr : found.front());
            showSample();
        });
        connect(underline_, &QCheckBox::toggled, this, [this] { showSample(); });
        connect(strikeout_, &QCheckBox::toggled, this, [this] { showSample(); });
        connect(colors_, &QComboBox::currentIndexChanged, this, [this] { showSample(); });
    }

    void addColor(const QString& name, Color color)
    {
        QPixmap swatch(24, 12);
        swatch.fill(toQColor(color));
        // The value travels as a plain uint, the form in which choice() reads it back.
        colors_->addItem(QIcon(swatch), name, QVariant::fromValue(uint(color)));
    }

    void selectFamily(const QString& family)
    {
        const QList<QListWidgetItem*> found = families_->findItems(family, Qt::MatchFixedString);
        if (found.isEmpty()) {
            // The name is still shown, with no row selected; OK refuses it until a listed family
            // is chosen.
            familyEdit_->setText(family);
            return;
        }
        families_->setCurrentItem(found.front());
        families_->scrollToItem(found.front(), QAbstractItemView::PositionAtTop);
        familyEdit_->setText(found.front()->text());
    }

    void showSample()
    {
        const FontChoice c = choice();
        // While a size is being typed it may be out of range, such as 2000; the sample then falls
        // back to the default size.
        const double size = c.size >= 1 && c.size <= largestSize ? c.size : defaultFont().size;
        QFont font = toQFont({c.name, size, c.bold, c.italic});
        font.setUnderline(c.underline);
        font.setStrikeOut(c.strikeout);
        sample_->setFont(font);
        QPalette palette = sample_->palette();
        palette.setColor(QPalette::WindowText, toQColor(c.color));
        sample_->setPalette(palette);
    }

    // The dialog's widgets own these; the pointers are set in buildControls and only borrowed
    // here.
    QLineEdit* familyEdit_ = nullptr;
    QLineEdit* styleEdit_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    QListWidget* families_ = nullptr;
    QListWidget* styles_ = nullptr;
    QListWidget* sizes_ = nullptr;
    QGroupBox* effects_ = nullptr;
    QCheckBox* strikeout_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QComboBox* colors_ = nullptr;
    QLabel* sample_ = nullptr;
};

} // namespace

bool ShowFontDialog(FontChoice& choice, int flags)
{
    unwatched();
    FontDialog dialog(choice, flags);
    if (execDialog(dialog) != QDialog::Accepted)
        return false;
    // Assigned only after OK, so cancelling leaves the caller's value untouched.
    choice = dialog.choice();
    return true;
}

} // namespace tk
