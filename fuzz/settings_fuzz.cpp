// Any bytes as the text of the viewer's settings file: reading every key it
// uses never crashes and gives text or nothing, each read as a number and a
// truth value as the viewer does. Writing a value (the input's first line,
// whatever it holds) reads back as written and leaves every other value as
// it was, in the section written to and outside it.

#include "toolkit/numbers.h"
#include "toolkit/platform/settings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView text(data, qsizetype(size));
    struct Key {
        QStringView section;
        QStringView key;
    };
    static const Key keys[] = {{u"Pos", u"Left"},   {u"Pos", u"Top"}, {u"Pos", u"Window"},
                               {u"Pro", u"Check1"}, {u"Pos", u"X"},   {u"Other", u"Left"}};
    std::optional<QString> before[std::size(keys)];
    for (size_t i = 0; i < std::size(keys); ++i) {
        before[i] = tk::iniValue(text, keys[i].section, keys[i].key);
        if (before[i]) {
            (void)tk::readNumber(*before[i]);
            (void)tk::readTruth(*before[i]);
        }
    }
    const qsizetype lineEnd = text.indexOf('\n');
    const QString value = QString::fromUtf8(lineEnd < 0 ? text : text.first(lineEnd));
    for (size_t written = 0; written < std::size(keys); written += 3) {
        const QByteArray after =
            tk::withIniValue(text, keys[written].section, keys[written].key, value);
        for (size_t i = 0; i < std::size(keys); ++i) {
            if (tk::iniValue(after, keys[i].section, keys[i].key) !=
                (i == written ? std::optional(value) : before[i]))
                std::abort();
        }
    }
    return 0;
}
