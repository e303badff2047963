// Keyboard use of every window: each caption has at most one access key, no two controls shown
// together in a window share one, Tab passes over read-only boxes, and Esc typed into a box with
// typing rules reaches the window.
#include "Windows.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// The access keys of one caption: each "&" that is not doubled marks the next character.
QList<QChar> AccessKeys(const QString& caption)
{
    // Scanning stops one character short of the end, so a trailing lone '&' marks nothing. For
    // example, "Save && &Quit" steps past the doubled pair, then records 'Q' from the last '&',
    // giving one key, {Q}.
    QList<QChar> keys;
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        // A doubled '&' shows one literal ampersand. Stepping i past its second character keeps
        // that character from being read as a marker for the text after it.
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Keys are upper-cased, so '&a' in one caption and '&A' in another count as the same key.
        keys.append(caption.at(i + 1).toUpper());
    }
    return keys;
}

// The clashes of a window: captions with more than one key, keys held by two shown controls.
QStringList Clashes(QWidget* window)
{
    // out gathers every message. owner maps each key to the object name of the first shown control
    // that claimed it.
    QStringList out;
    QHash<QChar, QString> owner;
    // isVisibleTo(window) counts a control when it would be visible with the window shown.
    // Controls on hidden frames or pages neither claim keys nor clash.
    auto visit = [&](QWidget* w, const QString& caption) {
        if (!w->isVisibleTo(window))
            return;
        const QList<QChar> keys = AccessKeys(caption);
        // A caption with several markers is reported once, with its count, and each of its keys
        // still goes into the owner table.
        if (keys.size() > 1)
            out << QStringLiteral("%1 \"%2\" has %3 access keys").arg(w->objectName(), caption).arg(keys.size());
        for (QChar k : keys) {
            // The first control visited keeps the key, and each later holder is reported against
            // it. Three holders of one key give two messages.
            if (owner.contains(k))
                out << QStringLiteral("Alt+%1: %2 and %3").arg(k).arg(owner.value(k), w->objectName());
            else
                owner.insert(k, w->objectName());
        }
    };
    // Buttons are visited first, then group boxes, then labels. That order decides whose name
    // comes first in a clash message. A label counts only with a buddy, since its access key acts
    // by moving focus to that buddy.
    for (auto* b : window->findChildren<QAbstractButton*>())
        visit(b, b->text());
    for (auto* g : window->findChildren<QGroupBox*>())
        visit(g, g->title());
    for (auto* l : window->findChildren<QLabel*>())
        if (l->buddy())
            visit(l, l->text());
    // Tab passes over a box that cannot be typed into.
    for (auto* e : window->findChildren<QLineEdit*>())
        if (e->isReadOnly() && (e->focusPolicy() & Qt::TabFocus))
            out << QStringLiteral("read-only box %1 takes Tab").arg(e->objectName());
    return out;
}

// The captions of the window's buttons: the window's mode as the user sees it.
QStringList Captions(QWidget* w)
{
    // Object name and caption pairs, taken before and after Esc, let the ignored case prove that
    // the window's mode did not change.
    QStringList out;
    for (auto* b : w->findChildren<QPushButton*>())
        out << b->objectName() + QLatin1Char('=') + b->text();
    return out;
}

} // namespace

// Each data row names a window for OpenWindow, together with the form, financial year and quarter
// that WindowHome builds the statement from.
class TstWindowKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accessKeysAreUnique_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::newRow("splash") << QStringLiteral("frmSplash") << QStringLiteral("26Q") << QStringLiteral("2020-2021") << QStringLiteral("Q2");
        QTest::newRow("hub") << QStringLiteral("frmRMain") << QStringLiteral("26Q") << QStringLiteral("2020-2021") << QStringLiteral("Q2");
        QTest::newRow("writer") << kFrmCreateFileFVU3 << QStringLiteral("26Q") << QStringLiteral("2020-2021") << QStringLiteral("Q2");
        // The older writer is opened on a 2009-2010 statement, while the other fixed rows use
        // 2020-2021.
        QTest::newRow("older writer") << kFrmCreateFile << QStringLiteral("26Q") << QStringLiteral("2009-2010") << QStringLiteral("Q2");
        QTest::newRow("csi") << QStringLiteral("frmCSIFile") << QStringLiteral("26Q") << QStringLiteral("2020-2021") << QStringLiteral("Q2");
        // Every editor the hub can open, on a statement of a year it serves.
        const QString older = QStringLiteral("2009-2010");
        const QString newer = QStringLiteral("2020-2021");
        // Each editor is paired with the year of the statement it is opened on. The three salary
        // editors each get a year of their own.
        const struct { QString name, form, fy, quarter; } editors[] = {
            {kFrmDeductor, QStringLiteral("26Q"), newer, QStringLiteral("Q2")},
            {kFrmChallanDetails, QStringLiteral("26Q"), older, QStringLiteral("Q2")},
            {kFrmChallanDetailsFVU3, QStringLiteral("26Q"), newer, QStringLiteral("Q2")},
            {kFrmTrans, QStringLiteral("26Q"), older, QStringLiteral("Q2")},
            {kFrmTransFVU3, QStringLiteral("26Q"), newer, QStringLiteral("Q2")},
            {kFrmPan, QStringLiteral("26Q"), newer, QStringLiteral("Q2")},
            {kFrmSalary, QStringLiteral("24Q"), QStringLiteral("2012-2013"), QStringLiteral("Q4")},
            {kFrmSalary1314, QStringLiteral("24Q"), QStringLiteral("2016-2017"), QStringLiteral("Q4")},
            {kFrmSalary1819, QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4")},
        };
        // Each editor's window name doubles as its row name.
        for (const auto& e : editors)
            QTest::newRow(qPrintable(e.name)) << e.name << e.form << e.fy << e.quarter;
        // The wizard's first window, which no road of the application shows, on each of its pages.
        for (const char* page : {"first page", "challan page", "deductee page", "spreadsheet group"})
            QTest::newRow(page) << QStringLiteral("frmWelcome ") + QLatin1String(page) << QStringLiteral("26Q")
                                << newer << QStringLiteral("Q2");
        QTest::newRow("challan step") << QStringLiteral("frmReadChallan") << QStringLiteral("26Q") << newer
                                      << QStringLiteral("Q2");
    }

    void accessKeysAreUnique()
    {
        QFETCH(QString, window);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        WindowHome h(form, fy, quarter);
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        // A null window means nothing opened for this row's statement. The row is skipped, not
        // failed.
        if (!w)
            QSKIP("the hub opens nothing here");
        w->show();
        const QStringList clashes = Clashes(w.get());
        // Every finding is joined into one failure message, so one run lists all clashes in the
        // window.
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("; "))));
    }

    // Esc typed into a box whose typing rule refuses it as a character still reaches the window:
    // editing is cancelled, or the window closes, as Esc does anywhere in it. The salary editors
    // ignore Esc everywhere.
    void escapeReachesTheWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("box");
        // cancels means the editing mode ends and cmdModify reads "&Modify" again. closes means
        // the window is hidden. ignored means the button captions and focus are unchanged. blog
        // means the configured blog address was opened through the fake desktop.
        QTest::addColumn<QString>("outcome");   // "cancels", "closes", "ignored", "blog"
        const QString newer = QStringLiteral("2020-2021");
        const QString older = QStringLiteral("2009-2010");
        const QString q2 = QStringLiteral("Q2");
        // Every deductor box listed expects Esc to cancel editing.
        for (const char* box : {"txtPIN", "txtPinEmployee", "txtStdCd", "txtStdCd1", "txtPhone", "txtPhone1",
                                "txtPMobileNo", "txtCoName"})
            QTest::newRow(qPrintable(QStringLiteral("deductor ") + QLatin1String(box)))
                << kFrmDeductor << QStringLiteral("26Q") << newer << q2 << QString::fromLatin1(box)
                << QStringLiteral("cancels");
        // Each challan box gives two rows: the older editor on 2009-2010 and the FVU3 editor on
        // 2020-2021.
        for (const char* box : {"txtRSerialNo", "txtRTdsAmt"}) {
            QTest::newRow(qPrintable(QStringLiteral("older challans ") + QLatin1String(box)))
                << kFrmChallanDetails << QStringLiteral("26Q") << older << q2 << QString::fromLatin1(box)
                << QStringLiteral("cancels");
            QTest::newRow(qPrintable(QStringLiteral("challans ") + QLatin1String(box)))
                << kFrmChallanDetailsFVU3 << QStringLiteral("26Q") << newer << q2 << QString::fromLatin1(box)
                << QStringLiteral("cancels");
        }
        // In both deductee editors, Esc in these boxes is expected to close the window rather than
        // cancel.
        for (const char* box : {"txtRGross", "txtRTds", "txtRRate", "txtRCoName"}) {
            QTest::newRow(qPrintable(QStringLiteral("older deductees ") + QLatin1String(box)))
                << kFrmTrans << QStringLiteral("26Q") << older << q2 << QString::fromLatin1(box)
                << QStringLiteral("closes");
            QTest::newRow(qPrintable(QStringLiteral("deductees ") + QLatin1String(box)))
                << kFrmTransFVU3 << QStringLiteral("26Q") << newer << q2 << QString::fromLatin1(box)
                << QStringLiteral("closes");
        }
        // The PAN window is opened in two modes, and txtPAN is tried in both.
        QTest::newRow("PAN new PAN") << QStringLiteral("frmPan deductee") << QStringLiteral("26Q") << newer << q2
                                     << QStringLiteral("txtPAN") << QStringLiteral("cancels");
        QTest::newRow("PAN reason") << QStringLiteral("frmPan reasons") << QStringLiteral("26Q") << newer << q2
                                    << QStringLiteral("txtPAN") << QStringLiteral("cancels");
        // In the hub, Esc in txtRRRNo is expected to open the blog address set below.
        QTest::newRow("hub RRR number") << QStringLiteral("frmRMain") << QStringLiteral("26Q") << newer << q2
                                        << QStringLiteral("txtRRRNo") << QStringLiteral("blog");
        // These are the salary editors that ignore Esc, one row per editor, each on a year it
        // serves.
        QTest::newRow("salary up to 2012-13") << kFrmSalary << QStringLiteral("24Q") << QStringLiteral("2012-2013")
                                              << QStringLiteral("Q4") << QStringLiteral("txtIncomeTax")
                                              << QStringLiteral("ignored");
        QTest::newRow("salary 2013-14") << kFrmSalary1314 << QStringLiteral("24Q") << QStringLiteral("2016-2017")
                                        << QStringLiteral("Q4") << QStringLiteral("txtIncomeTax")
                                        << QStringLiteral("ignored");
        QTest::newRow("salary 2018-19") << kFrmSalary1819 << QStringLiteral("24Q") << QStringLiteral("2023-2024")
                                        << QStringLiteral("Q4") << QStringLiteral("txtIncomeTax")
                                        << QStringLiteral("ignored");
    }

    void escapeReachesTheWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        QFETCH(QString, box);
        QFETCH(QString, outcome);
        WindowHome h(form, fy, quarter);
        // The blog address is set for every row, so the blog outcome has a known URL to compare
        // against.
        h.fakes.settings.setValue(QStringLiteral("Network/Blog"), QStringLiteral("https://blog.example.test/"));
        AddEditorRecords(h, window);
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        QVERIFY(w);
        QVERIFY(ShownActive(w.get()));
        // Editing is started before the box takes focus, so the cancels rows have an editing mode
        // to leave.
        StartEditing(w.get(), window);
        QWidget* typed = child<QWidget>(w.get(), qPrintable(box));
        typed->setFocus();
        // Confirms the box really holds focus. The ignored case later requires focus to still be
        // there.
        QCOMPARE(QApplication::focusWidget(), typed);
        // The box is read through the text property, so any widget type exposing it works. Esc
        // must leave that text unchanged.
        const QString before = typed->property("text").toString();
        // A snapshot taken before Esc, compared only in the ignored case.
        const QStringList captions = Captions(w.get());

        QTest::keyClick(typed, Qt::Key_Escape);
        // The text must be unchanged for every outcome, including a window that closes.
        QCOMPARE(typed->property("text").toString(), before);
        // A closed window ends the row here, since every later check assumes the window is still
        // visible.
        if (outcome == u"closes") {
            QVERIFY(!w->isVisible());
            return;
        }
        QVERIFY(w->isVisible());
        if (outcome == u"cancels") {
            QCOMPARE(button(w.get(), "cmdModify")->text(), QStringLiteral("&Modify"));
        } else if (outcome == u"blog") {
            // Exactly one URL must have been opened, and it must be the configured blog address.
            QCOMPARE(h.fakes.desktop.urls, QStringList{QStringLiteral("https://blog.example.test/")});
        } else {
            // For ignored, no button caption changed and focus stayed in the typed box.
            QCOMPARE(Captions(w.get()), captions);
            QCOMPARE(QApplication::focusWidget(), typed);
        }
    }
};

// Unlike the hub test, this runs under the standard QTEST_MAIN application rather than the
// two-screen runner.
QTEST_MAIN(TstWindowKeys)
#include "tst_windowkeys.moc"
