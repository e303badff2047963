// The roads that act on a setting of Mendora.ini: when the file cannot be read (too large, no
// permission, a folder or a link to nothing in its place, a failing disk) or holds no text under
// the key, each stops and says why, naming the file; nothing is done on the program's default in
// place of the user's setting: no program started, no page opened, no page fetched, no file written.
#include "RefusingFiles.h"
#include "Windows.h"
#include "challan/ChallanValidation.h"
#include "hub/HubRouting.h"
#include "hub/VersionCheck.h"
#include "wizard/WelcomeChoices.h"
#include "writer/Form27A.h"
#include "writer/ValidationRun.h"
#include "writer/WriterState.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>
#include <memory>
#include <optional>

using namespace mendora;
using namespace mendora::test;

namespace {

// Each road, with the key it reads first and the statement year it needs.
struct Road {
    const char* name;
    const char* key;
};
const Road kRoads[] = {
    {"the date check", "Locale/ShortDate"},
    {"the validation run", "Validation/JarFolder"},
    {"the validation dialog", "Validation/JavaCommand"},
    {"the CSI download program", "Validation/CsiDownloadProgram"},
    {"the CSI page", "Network/OltasPage"},
    {"the release notes", "Network/ValidatorReleaseNotes"},
    {"the status page from the hub", "Network/TinStatusPage"},
    {"the status page from the challans", "Network/TinStatusPage"},
    {"the version page", "Network/VersionPage"},
    {"the blog", "Network/Blog"},
    {"the deductee import code", "Exchange/DeducteeImportCode"},
    {"the challan date format", "Locale/ShortDate"},
    {"the Form 27A date format", "Locale/ShortDate"},
};

const char* const kCauses[] = {"too large", "no permission", "a folder", "a link to nothing", "a link to itself",
                               "a failing disk", "bytes", "a list", "mixed encodings"};

// Every key the roads read, each holding `value` as written.
QByteArray EveryKey(const QByteArray& value)
{
    QByteArray text;
    QString group;
    for (const Road& road : kRoads) {
        const QString key = QString::fromLatin1(road.key);
        if (key.section(u'/', 0, 0) != group) {
            group = key.section(u'/', 0, 0);
            text += '[' + group.toLatin1() + "]\n";
        }
        text += key.section(u'/', 1).toLatin1() + '=' + value + '\n';
    }
    return text;
}

// What the road says of the settings file `ini` (through a link to `target`), or of its `key`.
QString Said(const QString& cause, const QString& ini, const QString& target, const QString& key)
{
    const QString lead = QStringLiteral("The settings were not used: ");
    const QString kept = QStringLiteral("\nNothing was done with the program's defaults in their place, and nothing was changed. ");
    const QString file = QDir::toNativeSeparators(ini);
    if (cause == u"too large")
        return lead + QStringLiteral("the file %1 holds more than 4 MiB, more than a settings file can.").arg(file) + kept
             + QStringLiteral("Remove what does not belong in it, then try again.");
    if (cause == u"no permission")
        return lead + QStringLiteral("you have no permission to read the file %1.").arg(file) + kept
             + QStringLiteral("Give yourself permission to read it, then try again.");
    if (cause == u"a folder")
        return lead + QStringLiteral("%1 is a folder, not a settings file.").arg(file) + kept
             + QStringLiteral("Move the folder away, then try again.");
    if (cause == u"a link to nothing")
        return lead + QStringLiteral("%1 is a link to %2, which is not there.").arg(file, QDir::toNativeSeparators(target)) + kept
             + QStringLiteral("Put the file back where the link leads, or remove the link, then try again.");
    if (cause == u"a link to itself")
        return lead + QStringLiteral("%1 is a link that leads round to itself, never to a file.").arg(file) + kept
             + QStringLiteral("Make the link lead to the settings file, or remove it, then try again.");
    if (cause == u"mixed encodings")
        return lead + QStringLiteral("the setting %1 in the file %2 mixes characters in UTF-8 with bytes of another encoding,"
                                     " so that no one reading of it holds.")
                          .arg(key, file)
             + kept + QStringLiteral("Write it again in UTF-8, then try again.");
    if (cause == u"bytes")
        return lead + QStringLiteral("the setting %1 in the file %2 holds bytes or a value of another kind, not a text.").arg(key, file)
             + kept + QStringLiteral("Write it as a text, then try again.");
    if (cause == u"a list")
        return lead + QStringLiteral("the setting %1 in the file %2 is a list of texts parted by commas, not one text.").arg(key, file)
             + kept + QStringLiteral("Put its value in double quotes, then try again.");
    return SettingsUnreadSaid(ini);
}

// Puts the settings file `ini` in the way `cause` says (`target` where a link leads); a failing
// read of it, or none allowed, in `reads`.
void MakeCause(const QString& cause, const QString& ini, const QString& target, std::optional<RefusingReads>& reads)
{
    if (cause == u"too large") {
        QFile big(ini);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize((4 << 20) + 1));
    } else if (cause == u"a folder") {
        QVERIFY(QDir().mkpath(ini));
    } else if (cause == u"a link to nothing") {
        QVERIFY(QFile::link(target, ini));
    } else if (cause == u"a link to itself") {
        QVERIFY(QFile::link(ini, ini));
    } else if (cause == u"bytes" || cause == u"a list" || cause == u"mixed encodings") {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(EveryKey(cause == u"bytes" ? "@ByteArray(x)" : cause == u"a list" ? "a, b" : "Pr\xc3\xa9sident caf\xe9"));
    } else {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(EveryKey("x"));
        file.close();
        reads.emplace(cause == u"no permission" ? qint64(1) << 40 : 0);
        if (cause == u"no permission")
            reads->refuseOpens(EACCES);
    }
}

// The checks' lookups of a challan being added.
class AddedChallan : public ChallanLookups {
public:
    Money allocatedToDeductees(const QString&) override { return Money(); }
    bool isAddedChallan(const QString&) override { return true; }
    bool hasCorrectionRow(const QString&) override { return true; }
};

} // namespace

class TstSettingsRoads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unreadableSettingsStopEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cause");
        for (const Road& road : kRoads)
            for (const char* cause : kCauses)
                QTest::addRow("%s, %s", road.name, cause) << QString::fromLatin1(road.name) << QString::fromLatin1(road.key)
                                                          << QString::fromLatin1(cause);
    }
    void unreadableSettingsStopEveryRoad()
    {
        QFETCH(QString, road);
        QFETCH(QString, key);
        QFETCH(QString, cause);
        const bool older = road == u"the deductee import code";
        WindowHome h(QStringLiteral("26Q"), older ? QStringLiteral("2009-2010") : QStringLiteral("2023-2024"),
                     QStringLiteral("Q3"));
        AddEditorRecords(h, older ? kFrmTrans : kFrmChallanDetailsFVU3);
        Session& s = h.session;
        s.g_ValidatorJar = QStringLiteral("\\Valid92.jar");
        s.g_ValidatorVersion = QStringLiteral("9.2");
        s.g_BatchTan = QStringLiteral("MUMA12345B");
        s.g_BatchFYText = QStringLiteral("2023-2024");
        // Mendora.ini behind the settings and the locale; the rest stays the recording fakes.
        installCoreServices();
        services().programs = &h.fakes.programs;
        services().network = &h.fakes.network;
        services().clock = &h.fakes.clock;
        h.fakes.clock.current = QDateTime(QDate(2024, 1, 10), QTime(9, 0));

        // The windows are open before the file goes wrong: the road is the gesture after it.
        WizardState wizard;
        std::unique_ptr<QWidget> window;
        if (road == u"the validation run") {
            window = OpenWindow(kFrmCreateFileFVU3, h, wizard);
        } else if (road.startsWith(u"the CSI") || road == u"the release notes") {
            s.g_CsiRequired = true;
            window = OpenWindow(QStringLiteral("frmCSIFile"), h, wizard);
        } else if (road == u"the status page from the hub" || road == u"the blog") {
            window = OpenWindow(QStringLiteral("frmRMain"), h, wizard);
        } else if (road == u"the status page from the challans") {
            window = OpenWindow(kFrmChallanDetailsFVU3, h, wizard);
        } else if (road == u"the deductee import code") {
            window = OpenWindow(kFrmTrans, h, wizard);
        }
        if (window) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
        h.fakes.messages.shown.clear();

        const QString ini = h.home.file(QStringLiteral("Mendora.ini"));
        const QString target = h.home.file(QStringLiteral("elsewhere/Mendora.ini"));
        std::optional<RefusingReads> reads;
        MakeCause(cause, ini, target, reads);

        bool stopped = false;
        QString wrote;   // a file the road would have written
        if (road == u"the date check") {
            stopped = RunShortDateCheck(QDate(2026, 3, 5)) == LoadOutcome::WizardEnds;
        } else if (road == u"the validation run") {
            QTest::mouseClick(button(window.get(), "Command1"), Qt::LeftButton);
            stopped = true;
        } else if (road == u"the validation dialog") {
            frmCSIFile dialog(s);
            stopped = dialog.exec() == QDialog::Rejected && dialog.startFailed();
        } else if (road == u"the CSI download program") {
            QTest::mouseClick(button(window.get(), "cmdCSIFile"), Qt::LeftButton);
            stopped = true;
        } else if (road == u"the CSI page") {
            QTest::mouseClick(child<QLabel>(window.get(), "lblDownloadCSI"), Qt::LeftButton);
            stopped = true;
        } else if (road == u"the release notes") {
            QTest::mouseClick(child<QLabel>(window.get(), "lblNsdlSite"), Qt::LeftButton);
            stopped = true;
        } else if (road == u"the status page from the hub") {
            QTest::mouseClick(child<QLabel>(window.get(), "Label5"), Qt::LeftButton);
            stopped = true;
        } else if (road == u"the status page from the challans") {
            QTest::mouseClick(child<QLabel>(window.get(), "Label7"), Qt::LeftButton);
            stopped = true;
        } else if (road == u"the version page") {
            frmRMain hub(s);
            hub.show();
            QVERIFY(QTest::qWaitForWindowExposed(&hub));
            QTRY_COMPARE(h.fakes.messages.shown.size(), 1);
            stopped = true;
        } else if (road == u"the blog") {
            QTest::mouseClick(button(window.get(), "cmdBlog"), Qt::LeftButton);
            stopped = true;
        } else if (road == u"the deductee import code") {
            QTest::mousePress(button(window.get(), "cmdAdd"), Qt::RightButton);
            box(window.get(), "txtPassword")->setText(QStringLiteral("QuBinta"));
            button(window.get(), "cmdPassOK")->click();
            stopped = !button(window.get(), "cmdReadExcel")->isVisible();
        } else if (road == u"the challan date format") {
            ChallanValidationInput in;
            in.addMode = true;
            CorrectedChallan& c = in.boxes.corrected;
            c.nilIndicator = QStringLiteral("N");
            c.bookEntry = QStringLiteral("Y");
            c.voucher = QStringLiteral("12345");
            c.bsrCode = QStringLiteral("1234567");
            c.payDate = DateEntry::of(QDate(2023, 3, 31));   // before the year: its start is written in the user's format
            c.section = QStringLiteral("194");
            c.tds = QStringLiteral("1000");
            c.surcharge = c.cess = c.interest = c.others = c.fees = c.intAllocated = c.othAllocated = QStringLiteral("0");
            AddedChallan lookups;
            const ChallanValidation v = ValidateChallan(in, s.period(), QStringLiteral("A"), lookups);
            stopped = v.result == ChallanValidation::Result::Refuse;
            for (const ValidationMessage& m : v.messages)
                ShowMessage(m.text, m.title, m.icon, m.buttons);
        } else if (road == u"the Form 27A date format") {
            WriterState w(s);
            w.form27APath = h.home.file(QStringLiteral("27A_MUMA12345B_26Q_Q3_202324.pdf"));
            wrote = Form27AOutputPath(w.form27APath);
            Form27ABuilder builder;
            stopped = !builder.build(s, w);
        }
        if (reads)
            QVERIFY(reads->refusals() > 0);
        reads.reset();

        QVERIFY(stopped);
        QCOMPARE(h.fakes.messages.texts(), QStringList{Said(cause, ini, target, key)});
        QCOMPARE(h.fakes.messages.shown.first().icon, MsgIcon::Critical);
        QCOMPARE(h.fakes.messages.shown.first().title, QStringLiteral("Mendora"));
        QVERIFY(h.fakes.programs.started.isEmpty());
        QVERIFY(h.fakes.desktop.urls.isEmpty());
        QVERIFY(h.fakes.desktop.opened.isEmpty());
        QVERIFY(h.fakes.network.requested.isEmpty());
        if (!wrote.isEmpty())
            QVERIFY(!QFileInfo::exists(wrote));
    }

    // The release notes' caption says what was read: the address set, the program's own where none
    // is set, and where the settings cannot be read or hold no text under its key, that the address
    // set cannot be used; a click then says why and opens nothing.
    void releaseNotesCaptionSaysWhatWasRead_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("an address set") << "an address set";
        QTest::newRow("none set") << "none set";
        for (const char* cause : kCauses)
            QTest::newRow(cause) << QString::fromLatin1(cause);
    }
    void releaseNotesCaptionSaysWhatWasRead()
    {
        QFETCH(QString, cause);
        WindowHome h(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        Session& s = h.session;
        s.g_CsiRequired = true;
        installCoreServices();
        services().programs = &h.fakes.programs;
        services().network = &h.fakes.network;
        const QString ini = h.home.file(QStringLiteral("Mendora.ini"));
        std::optional<RefusingReads> reads;
        if (cause == u"an address set")
            h.home.writeFile(QStringLiteral("Mendora.ini"), EveryKey("https://notes.example.test/fvu.doc"));
        else if (cause != u"none set")
            MakeCause(cause, ini, h.home.file(QStringLiteral("elsewhere/Mendora.ini")), reads);
        const bool readable = cause == u"an address set" || cause == u"none set";
        const QString address = cause == u"an address set" ? QStringLiteral("https://notes.example.test/fvu.doc")
                                                           : QStringLiteral("https://www.tin-nsdl.com/download/e-tds/key_features_fvu_3.6.doc");
        frmCSIFile dialog(s);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLabel* caption = child<QLabel>(&dialog, "lblNsdlSite");
        QCOMPARE(caption->text(), readable ? address : kValidatorNotesUnusable);
        QVERIFY(h.fakes.messages.shown.isEmpty());
        QTest::mouseClick(caption, Qt::LeftButton);
        reads.reset();
        QCOMPARE(caption->text(), readable ? address : kValidatorNotesUnusable);
        if (readable) {
            QCOMPARE(h.fakes.desktop.urls, QStringList{address});
            QVERIFY(h.fakes.messages.shown.isEmpty());
        } else {
            QVERIFY(h.fakes.desktop.urls.isEmpty());
            QCOMPARE(h.fakes.messages.texts(), QStringList{Said(cause, ini, h.home.file(QStringLiteral("elsewhere/Mendora.ini")),
                                                                QStringLiteral("Network/ValidatorReleaseNotes"))});
        }
    }
};

QTEST_MAIN(TstSettingsRoads)
#include "tst_settingsroads.moc"
