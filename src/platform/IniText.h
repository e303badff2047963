#pragma once
// The text of Mendora.ini, in the INI layout the settings have always been written in ("[Group]",
// then "Key=value"; keys without a group under "[General]"), read and changed in memory: the file
// itself is read and replaced through the file helpers by whoever holds the text.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace mendora {

// The value of `key` ("Group/Key") as the text gives it: a text, a list of texts where commas
// outside quotes part it, nothing (invalid) when the text has no such key. The last line of a key
// counts where it is given twice.
QVariant IniValue(QByteArrayView text, const QString& key);
// The text with `key` set to `value`: each line that gives the key rewritten, or a new line at
// the end of its group (the group added at the end when missing). Every other byte stays as it
// was, comments and line ends included.
QByteArray IniWithValue(QByteArrayView text, const QString& key, const QVariant& value);

} // namespace mendora
