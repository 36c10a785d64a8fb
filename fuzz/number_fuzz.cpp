// Any text read as a number, leniently and strictly, or as a truth value:
// no crash, a defined result, a strict reading that agrees with the lenient
// one, and the number's own text reads back as the same number.

#include "toolkit/numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
    const double value = tk::toNumber(text);
    if (std::isnan(value))
        std::abort();
    const double counter = tk::counterValue(text);
    if (!(counter == value || (counter == 0 && value == 0)))
        std::abort();
    if (std::isfinite(value) && tk::toNumber(tk::numberText(value)) != value)
        std::abort();
    if (const auto strict = tk::readNumber(text)) {
        if (std::isnan(*strict) || *strict != value)
            std::abort();
        if (tk::readTruth(text) != (*strict != 0))
            std::abort();
        const float single = static_cast<float>(*strict);
        if (std::isfinite(single) &&
            static_cast<float>(tk::readNumber(tk::singleText(single)).value_or(NAN)) != single)
            std::abort();
    }
    (void)tk::readTruth(text);
    return 0;
}
