// Paints, converts and scales images large enough for Qt Gui to split the work over Qt's global
// thread pool, then counts the pool's threads that exist. With "inline" it expects none (the
// preset's programs run that work on the thread that hands it: tools/tsan_gui_work.cpp); with
// "pooled" it expects some (built without that file: the program does make Qt Gui split its work).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <cstring>

namespace {

int PooledThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
            ++count;
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    const bool expectPooled = argc > 1 && std::strcmp(argv[1], "pooled") == 0;
    QGuiApplication app(argc, argv);
    QImage image(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, Qt::blue);
        gradient.setColorAt(1, QColor(0, 255, 0, 128));
        painter.fillRect(image.rect(), gradient);
    }
    const QImage converted = image.convertToFormat(QImage::Format_RGB888);
    const QImage scaled = image.scaled(1200, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (converted.isNull() || scaled.isNull() || converted.pixel(800, 600) != image.pixel(800, 600))
        return 2;
    const int pooled = PooledThreads();
    std::printf("pooled threads: %d\n", pooled);
    return (pooled > 0) == expectPooled ? 0 : 1;
}
