// The settings file's text as the store reads and writes it: files that
// people and other programs wrote read as they meant, and a write changes
// the one line it must.

#include "toolkit/platform/settings.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(SettingsText, ValuesReadAsWritten)
{
    struct Case {
        const char* text;
        // No value means the key was not found, which differs from an empty string: "Left=" is
        // found and empty.
        std::optional<QString> value; // of Pos/Left
    };
    // Section and key names are matched with their case, and spaces around them are dropped. A
    // semicolon starts a comment unless it is inside quotes. Backslash escapes are likewise undone
    // only inside quotes, so the unquoted C:\pic\a.bmp keeps its backslashes. A byte that is not
    // UTF-8 reads as U+FFFD.
    const Case cases[] = {
        {"[Pos]\nLeft=50\n", "50"},
        {"[Pos]\r\n  Left = 50 \r\n", "50"},
        {"[Pos]\rLeft=50\r", "50"},
        {"\xEF\xBB\xBF[Pos]\nLeft=50", "50"},
        {"[ Pos ]\nLeft=50\n", "50"},
        {"[Pos\nLeft=50\n", "50"},
        {"Left=50\n", std::nullopt},
        {"[pos]\nLeft=50\n[Pos]\nleft=50\n", std::nullopt},
        {"[Pos]\n; Left=9\nLeft\n=9\n", std::nullopt},
        // The last one counts, groups of one section together.
        {"[Pos]\nLeft=1\n[Pro]\nLeft=2\n[Pos]\nLeft=3\n[Pro]\n", "3"},
        {"[Pos]\nLeft=\n", ""},
        {"[Pos]\nLeft=a=b\n", "a=b"},
        {"[Pos]\nLeft=50 ; moved by hand\n", "50"},
        {"[Pos]\nLeft=\"  40 \"\n", "  40 "},
        {"[Pos]\nLeft= \"a;b\"  c \n", "a;b  c"},
        {"[Pos]\nLeft=\"a\\\"b\\\\c\\nd\\te\\rf\"\n", "a\"b\\c\nd\te\rf"},
        {"[Pos]\nLeft=C:\\pic\\a.bmp\n", "C:\\pic\\a.bmp"},
        {"[Pos]\nLeft=1,5\n", "1,5"},
        {"[Pos]\nLeft=@Variant(\\0\\0)\n", "@Variant(\\0\\0)"},
        {"[Pos]\nLeft=caf\xC3\xA9 \xE5\x86\x99\n", "café 写"},
        {"[Pos]\nLeft=\xFF\n", "\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tk::iniValue(c.text, u"Pos", u"Left"), c.value);
    }
}

TEST(SettingsText, AWriteChangesOneLineAndKeepsTheRest)
{
    struct Case {
        const char* before;
        const char* after; // with Pos/Left set to 7
    };
    // With a repeated section the last setting is changed, the one that reading returns. A new key
    // goes after the section's last line but before the blank line that follows it, and takes over
    // the file's line ending. In the last case the stray bytes before [Pos] keep that line from
    // being a section, so a new one is appended and the bytes stay.
    const Case cases[] = {
        {"", "[Pos]\nLeft=7\n"},
        {"[Pos]\nLeft=5\nTop=6\n", "[Pos]\nLeft=7\nTop=6\n"},
        {"; mine\n[Pos]\n  Left = 5 ; old\nnot a setting\n",
         "; mine\n[Pos]\nLeft=7\nnot a setting\n"},
        {"[Pos]\nLeft=1\n[Pos]\nLeft=2\n", "[Pos]\nLeft=1\n[Pos]\nLeft=7\n"},
        {"[Pos]\nTop=6\n\n[Pro]\nCheck1=0\n", "[Pos]\nTop=6\nLeft=7\n\n[Pro]\nCheck1=0\n"},
        {"[Pos]\r\nTop=6\r\n", "[Pos]\r\nTop=6\r\nLeft=7\r\n"},
        {"[Pos]", "[Pos]\nLeft=7"},
        {"[Other]\nkept=yes", "[Other]\nkept=yes\n\n[Pos]\nLeft=7\n"},
        {"[Other]\nkept=yes\n\n", "[Other]\nkept=yes\n\n[Pos]\nLeft=7\n"},
        {"\xEF\xBB\xBF[Pos]\nLeft=5\n", "\xEF\xBB\xBF[Pos]\nLeft=7\n"},
        {"\x01\xff\xfe[Pos]\nLeft=50\n", "\x01\xff\xfe[Pos]\nLeft=50\n\n[Pos]\nLeft=7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(tk::withIniValue(c.before, u"Pos", u"Left", u"7"), QByteArray(c.after));
    }
}

TEST(SettingsText, AnyValueReadsBackAsWritten)
{
    struct Case {
        QString value;
        const char* line;
    };
    // Quotes appear where the plain text would read back differently or might, such as outer
    // spaces, a semicolon, a quote, a backslash or a line break. Inner spaces and other letters
    // need none.
    const Case cases[] = {
        {"110", "Left=110"},
        {"110.06667", "Left=110.06667"},
        {"", "Left="},
        {"a b", "Left=a b"},
        {"写真", "Left=写真"},
        {" a ", "Left=\" a \""},
        {"a;b", "Left=\"a;b\""},
        {"\"q\"", "Left=\"\\\"q\\\"\""},
        {"C:\\x", "Left=\"C:\\\\x\""},
        {"two\nlines\r\n", "Left=\"two\\nlines\\r\\n\""},
        {"\ttab", "Left=\"\\ttab\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starting from an empty text, the result is just the section line and the one setting, so
        // it can be compared whole.
        const QByteArray text = tk::withIniValue("", u"Pos", u"Left", c.value);
        EXPECT_EQ(text, QByteArray("[Pos]\n") + c.line + "\n");
        // Closes the circle: whatever the quoting chose, reading must give back the same value,
        // including the outer spaces of " a ".
        EXPECT_EQ(tk::iniValue(text, u"Pos", u"Left"), c.value);
    }
}

} // namespace
