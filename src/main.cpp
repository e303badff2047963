#include "platform/GuiServices.h"
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mendora"));
    mendora::installDefaultServices();
    QLabel placeholder(QStringLiteral("Mendora"));
    placeholder.show();
    return app.exec();
}
