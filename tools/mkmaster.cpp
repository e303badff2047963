// Builds the master database (base.sys) of the program folder from resources/master.sql.
#include "platform/SqlScript.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // One or two arguments only; a usage error exits with 2, kept apart from the 1 returned when
    // the build fails.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: mkmaster <base.sys> [master.sql]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Without a second argument the script is read beside the output: for "out/base.sys" it is
    // "out/master.sql".
    const QString script = argc == 3 ? QString::fromLocal8Bit(argv[2])
                                     : QFileInfo(out).absoluteDir().filePath(QStringLiteral("master.sql"));
    QString error;
    // On failure the call fills error, printed below as the reason.
    if (!mendora::CreateDatabaseFromScript(script, out, &error)) {
        std::fprintf(stderr, "mkmaster: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
