// Every window on a small screen, with DejaVu Sans as the only font: its frame stands whole in the
// screen's available area, and every command it enables and the box that has the focus are seen
// whole (not cut by the window's edge or by a scrolled view), as it opens and after Modify or Add.
// One screen a run, its size the program's first argument ("1024x768", "1280x720").
#include "TwoScreens.h"
#include "Windows.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// What the user sees of `c`, on the screen: its rectangle cut by every parent's (a scrolled view
// among them), by the window's and by the screen's available area.
QRect ShownPart(const QWidget* c)
{
    QRect r = c->rect();
    const QWidget* w = c;
    for (; !w->isWindow(); w = w->parentWidget())
        r = r.translated(w->pos()).intersected(w->parentWidget()->rect());
    return r.translated(w->mapToGlobal(QPoint(0, 0))).intersected(w->screen()->availableGeometry());
}

QRect WholePart(const QWidget* c) { return QRect(c->mapToGlobal(QPoint(0, 0)), c->size()); }

QString Place(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// What the user cannot reach of the window on its screen: the window's frame out of the screen's
// available area, the window squeezed, a command enabled but not seen whole, the focused box not
// seen whole.
QStringList Unreachable(QWidget* window)
{
    QStringList out;
    const QRect area = window->screen()->availableGeometry();
    if (!area.contains(window->frameGeometry()))
        out << QStringLiteral("the frame %1 leaves the screen's %2").arg(Place(window->frameGeometry()), Place(area));
    // A window smaller than its layout's least size shows its controls cut or over one another.
    if (const QSize least = window->minimumSizeHint(); window->width() < least.width() || window->height() < least.height())
        out << QStringLiteral("the window %1x%2 is smaller than the %3x%4 its controls need")
                   .arg(window->width()).arg(window->height()).arg(least.width()).arg(least.height());
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->window() == window && b->isVisible() && b->isEnabled() && ShownPart(b) != WholePart(b))
            out << QStringLiteral("%1 shows %2 of %3").arg(b->objectName(), Place(ShownPart(b)), Place(WholePart(b)));
    // A box, not a list (a list may stand taller than the screen and scroll its own rows).
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == window && !qobject_cast<QAbstractItemView*>(f)
                                                  && ShownPart(f) != WholePart(f))
        out << QStringLiteral("the focused %1 shows %2 of %3")
                   .arg(f->objectName().isEmpty() ? f->parentWidget()->objectName() : f->objectName(),
                        Place(ShownPart(f)), Place(WholePart(f)));
    return out;
}

bool IsEditor(const QString& window)
{
    for (const QString& e : {kFrmDeductor, kFrmChallanDetails, kFrmChallanDetailsFVU3, kFrmTrans, kFrmTransFVU3, kFrmSalary,
                             kFrmSalary1314, kFrmSalary1819})
        if (window == e)
            return true;
    return window.startsWith(kFrmPan);
}

} // namespace

class TstWindowScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reachable_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        const QString older = QStringLiteral("2009-2010");
        const QString newer = QStringLiteral("2020-2021");
        const QString q26 = QStringLiteral("26Q");
        const QString q24 = QStringLiteral("24Q");
        const QString q2 = QStringLiteral("Q2");
        const QString q4 = QStringLiteral("Q4");
        const struct { QString name, form, fy, quarter; } windows[] = {
            {QStringLiteral("frmSplash"), q26, newer, q2},
            {QStringLiteral("frmRMain"), q26, newer, q2},
            {kFrmCreateFileFVU3, q26, newer, q2},
            {kFrmCreateFile, q26, older, q2},
            {QStringLiteral("frmCSIFile"), q26, newer, q2},
            {QStringLiteral("frmImport"), q26, newer, q2},
            {QStringLiteral("frmImportSalaryDetails"), q24, newer, q4},
            {kFrmDeductor, q26, newer, q2},
            {kFrmChallanDetails, q26, older, q2},
            {kFrmChallanDetailsFVU3, q26, newer, q2},
            {kFrmChallanDetailsFVU3, QStringLiteral("27EQ"), newer, q2},
            {kFrmTrans, q26, older, q2},
            {kFrmTransFVU3, q26, newer, q2},
            {kFrmTransFVU3, QStringLiteral("27Q"), newer, q2},
            {kFrmTransFVU3, q24, newer, q4},
            {QStringLiteral("frmPan deductee"), q26, newer, q2},
            {QStringLiteral("frmPan employee"), q24, newer, q4},
            {QStringLiteral("frmPan reasons"), q26, newer, q2},
            {kFrmSalary, q24, QStringLiteral("2012-2013"), q4},
            {kFrmSalary1314, q24, QStringLiteral("2016-2017"), q4},
            {kFrmSalary1819, q24, QStringLiteral("2023-2024"), q4},
            {QStringLiteral("frmWelcome first page"), q26, newer, q2},
            {QStringLiteral("frmWelcome challan page"), q26, newer, q2},
            {QStringLiteral("frmWelcome deductee page"), q26, newer, q2},
            {QStringLiteral("frmWelcome spreadsheet group"), q26, newer, q2},
            {QStringLiteral("frmReadChallan"), q26, newer, q2},
        };
        for (const auto& w : windows)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(w.name, w.form, w.fy)))
                << w.name << w.form << w.fy << w.quarter;
    }

    void reachable()
    {
        QFETCH(QString, window);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        WindowHome h(form, fy, quarter);
        AddEditorRecords(h, window);
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        QVERIFY(w);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QStringList unreachable;
        for (const QString& u : Unreachable(w.get()))
            unreachable << QStringLiteral("opened: ") + u;
        if (IsEditor(window)) {
            StartEditing(w.get(), window);
            QCoreApplication::processEvents();
            for (const QString& u : Unreachable(w.get()))
                unreachable << QStringLiteral("after Modify or Add: ") + u;
        }
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral("; "))));
    }
};

// The screen's size comes first on the command line; DejaVu Sans is the only font the run sees,
// whatever a window asks for.
int main(int argc, char** argv)
{
    QSize size(1024, 768);
    if (argc > 1) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLatin1(argv[1]));
        if (m.hasMatch()) {
            size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            for (int i = 1; i + 1 < argc; ++i)
                argv[i] = argv[i + 1];
            --argc;
        }
    }
    QTemporaryDir fonts;
    QFile conf(fonts.filePath(QStringLiteral("fonts.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                              "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>%1</cachedir>\n"
                              "  <match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
                              "<string>DejaVu Sans</string></edit></match>\n</fontconfig>\n")
                   .arg(fonts.filePath(QStringLiteral("cache")))
                   .toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    return RunOnScreens<TstWindowScreens>(argc, argv, {size});
}

#include "tst_windowscreens.moc"
