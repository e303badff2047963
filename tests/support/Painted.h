#pragma once
// What a control paints, measured as a reader sees it: its background and how far its text stands
// from it (the WCAG contrast ratio; 4.5:1 reads).
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace mendora::test {

// WCAG relative luminance and contrast ratio.
inline double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A control as painted (or the part of it in `area`): the colour most of its inside shows (its
// background) and the contrast of its text, the inside pixel furthest from that background.
struct Painted {
    QRgb background = 0;
    double textContrast = 1;
};
inline Painted painted(QWidget* control, const QRect& area = QRect())
{
    const QImage image = control->grab(area.isNull() ? QRect(QPoint(0, 0), QSize(-1, -1)) : area)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QRect inside = image.rect().adjusted(4, 4, -4, -4);
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    Painted p;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), p.background = it.key();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        p.textContrast = std::max(p.textContrast, contrast(it.key(), p.background));
    return p;
}

} // namespace mendora::test
