// Any text read as a number: no crash, a defined result, and the number's
// own text reads back as the same number.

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
    return 0;
}
