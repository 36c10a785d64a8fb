// Any bytes as the name of a label's link in /dev/disk/by-label: the name
// reads as a label whose escapes are exactly the \xNN with two hexadecimal
// digits, and any bytes written as udev writes a label read back as
// themselves.

#include "toolkit/platform/volumes.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

// The rule as it reads, byte by byte.
QByteArray byRule(const QByteArray& name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            out += char(name.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// udev keeps letters, digits and a few marks, and writes every other byte
// as \xNN.
QByteArray asUdevWrites(const QByteArray& label)
{
    QByteArray name;
    for (const char c : label) {
        if (std::isalnum(static_cast<unsigned char>(c)) || QByteArray("#+-.:=@_").contains(c))
            name += c;
        else
            name += "\\x" +
                    QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
    }
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString label = tk::labelFromLinkName(bytes);
    if (label != QString::fromUtf8(byRule(bytes)) || label.size() > bytes.size())
        std::abort();
    if (tk::labelFromLinkName(asUdevWrites(bytes)) != QString::fromUtf8(bytes))
        std::abort();
    return 0;
}
