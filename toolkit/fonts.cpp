#include "fonts.h"

#include <QStringList>

namespace tk {

namespace {

struct StandIn {
    const char16_t* name;
    const char* family;
    QFont::Weight weight;
    QFont::Stretch stretch;
};

// Family, weight and width travel together: Impact is a heavy condensed
// face, Arial Black and the extra-bold gothic a black one, so the layouts'
// "normal weight" keeps the look of the named face.
constexpr StandIn standIns[] = {
    {u"Impact", "Liberation Sans Narrow", QFont::Bold, QFont::Unstretched},
    {u"Arial Black", "Noto Sans CJK JP", QFont::Black, QFont::Unstretched},
    {u"Lucida Console", "DejaVu Sans Mono", QFont::Normal, QFont::Unstretched},
    {u"Jokerman", "Cherry Bomb", QFont::Normal, QFont::Unstretched},
    {u"ＭＳ Ｐゴシック", "Noto Sans CJK JP", QFont::Normal, QFont::Unstretched},
    {u"HG正楷書体-PRO", "Noto Serif CJK JP", QFont::Normal, QFont::Unstretched},
    {u"ＤＦＰ特太ゴシック体", "Noto Sans CJK JP", QFont::Black, QFont::Unstretched},
    {u"MS Sans Serif", "DejaVu Sans", QFont::Normal, QFont::Unstretched},
};

constexpr const char* defaultFamily = "DejaVu Sans";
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
        result.setWeight(standIn->weight);
        // Qt scales a face to the width asked for, relative to the face's
        // own: asking a condensed face for normal width widens its glyphs.
        if (standIn->stretch != QFont::Unstretched)
            result.setStretch(standIn->stretch);
    } else {
        result.setFamilies(
            {isDefault ? QString::fromLatin1(defaultFamily) : font.name, QStringLiteral("Sans")});
    }
    result.setPointSizeF(isDefault ? defaultSize : font.size);
    if (font.bold && result.weight() < QFont::Bold)
        result.setWeight(QFont::Bold);
    // Antialiased text keeps the thick faces legible at small sizes.
    result.setStyleStrategy(QFont::PreferAntialias);
    return result;
}

void installFontSubstitutions()
{
    for (const StandIn& s : standIns)
        QFont::insertSubstitutions(QString::fromUtf16(s.name), {QString::fromLatin1(s.family)});
}

} // namespace tk
