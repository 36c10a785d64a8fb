#include "fonts.h"

#include <QStringList>

namespace tk {

namespace {

struct StandIn {
    const char16_t* name;
    const char* family;
    QFont::Weight weight;
    int stretch = 0; // percent of the face's own width; 0 keeps it
};

// Family, weight and width travel together: Impact is a heavy condensed
// face (a narrow family in bold), Arial Black and the extra-bold gothic a
// black one, so the layouts' "normal weight" keeps the look of the named
// face. The layouts' boxes are cut to the named faces' widths: Jokerman is
// a narrow display face, so the bubbly stand-in is drawn at 65% of its
// width ("PRESARIO433" at 72 points must fit 425 pixels), and the
// window's default sans is Liberation Sans, which has Arial's narrow
// metrics ("type game" at 8 points fits the command list's 57 pixels,
// where DejaVu Sans needs 59).
constexpr StandIn standIns[] = {
    {u"Impact", "Liberation Sans Narrow", QFont::Bold},
    {u"Arial Black", "Noto Sans CJK JP", QFont::Black},
    {u"Lucida Console", "DejaVu Sans Mono", QFont::Normal},
    {u"Jokerman", "Cherry Bomb", QFont::Normal, 65},
    {u"ＭＳ Ｐゴシック", "Noto Sans CJK JP", QFont::Normal},
    {u"HG正楷書体-PRO", "Noto Serif CJK JP", QFont::Normal},
    {u"ＤＦＰ特太ゴシック体", "Noto Sans CJK JP", QFont::Black},
    {u"MS Sans Serif", "Liberation Sans", QFont::Normal},
};

constexpr const char16_t* defaultName = u"MS Sans Serif";
constexpr const char* defaultFamily = "Liberation Sans";
constexpr double defaultSize = 8;

const StandIn* findStandIn(const QString& name)
{
    for (const StandIn& s : standIns) {
        if (name == QStringView(s.name))
            return &s;
    }
    return nullptr;
}

} // namespace

QFont toQFont(const Font& font)
{
    QFont result;
    const bool isDefault = font.name.isEmpty() || font.size <= 0;
    const StandIn* standIn = isDefault ? nullptr : findStandIn(font.name);
    if (standIn) {
        result.setFamilies({QString::fromLatin1(standIn->family)});
        // Qt scales a face to the stretch asked for, so the narrow faces,
        // chosen for their own width, ask for none.
        result.setWeight(standIn->weight);
        if (standIn->stretch)
            result.setStretch(standIn->stretch);
    } else {
        result.setFamilies(
            {isDefault ? QString::fromLatin1(defaultFamily) : font.name, QStringLiteral("Sans")});
    }
    result.setPointSizeF(isDefault ? defaultSize : font.size);
    if (font.bold && result.weight() < QFont::Bold)
        result.setWeight(QFont::Bold);
    result.setItalic(font.italic);
    // Antialiased text keeps the thick faces legible at small sizes.
    result.setStyleStrategy(QFont::PreferAntialias);
    return result;
}

Font defaultFont()
{
    return {QString::fromUtf16(defaultName), defaultSize};
}

void installFontSubstitutions()
{
    for (const StandIn& s : standIns)
        QFont::insertSubstitutions(QString::fromUtf16(s.name), {QString::fromLatin1(s.family)});
}

} // namespace tk
