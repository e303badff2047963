#pragma once
// The text of Mendora.ini, in the INI layout the settings have always been written in: "[Group]"
// lines, then "Key=value" lines; keys outside a group under "[General]"; comments from ";". Read
// and changed in memory: the file itself is read and replaced through the file helpers by whoever
// holds the text.
//
// A value is text: quotes keep blanks, commas and ";" in it, escapes ("\n", "\x41", "\101", "\\",
// "\"") give any character, and raw bytes are UTF-8. Commas outside quotes part a list. A value
// that starts with "@" and a type's name ("@ByteArray(...)", "@Variant(...)", "@Invalid()", ...)
// is what another program wrote for bytes or a value of another kind: never taken as text.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mendora {

// What the text gives for a key.
struct IniSetting {
    enum class Kind {
        Missing,   // no line gives the key
        Text,      // texts holds the one text
        List,      // texts holds the items of a list (commas outside quotes)
        Other,     // bytes or a value of another kind than text
    };
    Kind kind = Kind::Missing;
    QStringList texts;
};

// The value of `key` ("Group/Key", or "Key" for one outside a group). Where the key is given
// twice, its last line counts; where under two groups ("[a]" "b\c=" and "[a\b]" "c="), its line
// under the deeper group.
IniSetting IniValue(QByteArrayView text, const QString& key);

// The text with `key` set to `value`: the value of each line that gives the key rewritten, or a
// new line after the last line of its group (the group added at the end when missing). Every other
// byte stays as it was: comments, blanks and line ends included.
QByteArray IniWithValue(QByteArrayView text, const QString& key, QStringView value);

} // namespace mendora
