#pragma once
// The text of Mendora.ini, in the INI layout the settings have always been written in: "[Group]"
// lines, then "Key=value" lines; keys outside a group under "[General]"; comments from ";". Read
// and changed in memory: the file itself is read and replaced through the file helpers by whoever
// holds the text.
//
// A value is text: quotes keep blanks, commas and ";" in it, escapes ("\n", "\x41", "\101", "\\",
// "\"") give any character, and raw bytes are UTF-8; a value whose raw bytes are no UTF-8 (written
// by an editor that saves Latin-1) is read as Latin-1, one that mixes UTF-8 with other bytes is read
// as neither. Commas outside quotes part a list. A value that starts with "@" and a type's name
// ("@ByteArray(...)", "@Variant(...)", ...) is what another program wrote for bytes or a value of
// another kind: never taken as text; "@Invalid()" is what Qt writes for no value at all.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace mendora {

// What the text gives for a key.
struct IniSetting {
    enum class Kind {
        Missing,         // no line gives the key
        NoValue,         // its line gives it no value ("@Invalid()")
        Text,            // texts holds the one text
        List,            // texts holds the items of a list (commas outside quotes)
        Other,           // bytes or a value of another kind than text
        MixedEncoding,   // raw bytes partly UTF-8 and partly not: no one reading of them holds
    };
    Kind kind = Kind::Missing;
    QStringList texts;
};

// The value of `key` ("Group/Key", or "Key" for one outside a group). Where the key is given
// twice, its last line counts; where under two groups ("[a]" "b\c=" and "[a\b]" "c="), its line
// under the deeper group.
IniSetting IniValue(QByteArrayView text, const QString& key);

// The text with `key` set to `value`: the value of each line that gives the key rewritten, or a new
// line after the last line of its group (the group added at the end when missing). Every other byte
// stays as it was: comments, blanks and line ends included. The new text is read back before it is
// given: it gives the key the value and every other key what it gave before, or there is none
// (nothing, where no place for a new line reads so: an open quote or a continued line before each
// place would take the line into the value before it). The cost is linear in the text's size.
std::optional<QByteArray> IniWithValue(QByteArrayView text, const QString& key, QStringView value);

} // namespace mendora
