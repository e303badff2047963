/*
 * Hands a file, folder or web address to the desktop object taken from services(), and when there
 * is none or it refuses, tells the user instead of failing silently. The three public openers all
 * go through OpenOrSay, which picks the desktop call by target and, on failure, separates a
 * missing file or folder (an information message) from one that exists but would not open (a
 * warning). Addresses are shown as given, and paths as full native paths.
 */
#include "platform/Desktop.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

namespace mendora {
namespace {

QString NativePath(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

enum class Target { File, Folder, Page };

bool OpenOrSay(Target target, const QString& what)
{
    Desktop* desktop = services().desktop;
    bool opened = false;
    if (desktop) {
        switch (target) {
        case Target::File: opened = desktop->openFile(what); break;
        case Target::Folder: opened = desktop->openFolder(what); break;
        case Target::Page: opened = desktop->openUrl(what); break;
        }
    }
    // Only the desktop's refusal, or the lack of a desktop object, leads on to the messages below.
    if (opened)
        return true;
    switch (target) {
    case Target::File:
        if (!QFileInfo(what).isFile())
            ShowMessage(FileNotFoundText(what), kDefaultTitle, MsgIcon::Information);
        else
            ShowMessage(QStringLiteral("Could not open the file\n%1\nPlease open it yourself.").arg(NativePath(what)),
                        kDefaultTitle, MsgIcon::Warning);
        break;
    case Target::Folder:
        if (!QFileInfo(what).isDir())
            ShowMessage(QStringLiteral("Folder not found\n") + NativePath(what), kDefaultTitle, MsgIcon::Information);
        else
            ShowMessage(QStringLiteral("Could not open the folder\n%1\nPlease open it yourself.").arg(NativePath(what)),
                        kDefaultTitle, MsgIcon::Warning);
        break;
    case Target::Page:
        ShowMessage(QStringLiteral("Could not open the page\n%1\nPlease open it in a web browser.").arg(what),
                    kDefaultTitle, MsgIcon::Warning);
        break;
    }
    return false;
}

} // namespace

QString FileNotFoundText(const QString& path)
{
    // An empty path gives the bare text, not a line of the current folder's path made absolute.
    return path.isEmpty() ? QStringLiteral("File not found") : QStringLiteral("File not found\n") + NativePath(path);
}

bool OpenFileOrSay(const QString& path) { return OpenOrSay(Target::File, path); }
bool OpenFolderOrSay(const QString& path) { return OpenOrSay(Target::Folder, path); }
bool OpenUrlOrSay(const QString& url) { return OpenOrSay(Target::Page, url); }

} // namespace mendora
