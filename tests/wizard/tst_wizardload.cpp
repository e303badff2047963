// The first page without its window: the short-date check of its load over a table of formats,
// the question's answers (through the Locale stand-in only), the quarter chosen by the month,
// the year update, the template file and where Next leads.
#include "Fakes.h"
#include "RefusingFiles.h"
#include "TestHome.h"
#include "platform/Dates.h"
#include "wizard/WelcomeChoices.h"

#include <QtTest>
#include <cerrno>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mendora;
using namespace mendora::test;

// Registering the three enums with the meta-type system lets them be QTest data columns and be
// read back with QFETCH.
Q_DECLARE_METATYPE(mendora::ShortDateResult)
Q_DECLARE_METATYPE(mendora::LoadOutcome)
Q_DECLARE_METATYPE(mendora::NextStep)

class TstWizardLoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The load's table of short-date formats: the text today takes in each, and what the check
    // makes of it.
    void shortDateFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ShortDateResult>("result");
        // The days are picked so day and month differ (5 March), match (5 May) or the day cannot
        // be a month (15th); a month-first layout is only told apart on a day like 5 March, where
        // 03/05 and 05/03 differ.
        const QDate march5(2026, 3, 5), may5(2026, 5, 5), nov15(2026, 11, 15), march15(2026, 3, 15);
        QTest::newRow("dd/MM/yyyy") << "dd/MM/yyyy" << march5 << "05/03/2026" << ShortDateResult::Passes;
        QTest::newRow("dd/MM/yyyy on the 15th") << "dd/MM/yyyy" << nov15 << "15/11/2026" << ShortDateResult::Passes;
        QTest::newRow("M/d/yyyy on 5 March") << "M/d/yyyy" << march5 << "3/5/2026" << ShortDateResult::DayNotFirst;
        QTest::newRow("MM/dd/yyyy on 5 March") << "MM/dd/yyyy" << march5 << "03/05/2026" << ShortDateResult::DayNotFirst;
        // On 5 May a month-first format prints 05/05/2026, the same text dd/MM/yyyy gives, and it
        // passes: the verdict follows the text today takes, not the format string alone.
        QTest::newRow("MM/dd/yyyy on 5 May") << "MM/dd/yyyy" << may5 << "05/05/2026" << ShortDateResult::Passes;
        QTest::newRow("yyyy-MM-dd") << "yyyy-MM-dd" << march5 << "2026-03-05" << ShortDateResult::DayNotFirst;
        QTest::newRow("dd-MM-yyyy") << "dd-MM-yyyy" << march5 << "05-03-2026" << ShortDateResult::WrongLayout;
        QTest::newRow("dd.MM.yyyy") << "dd.MM.yyyy" << march5 << "05.03.2026" << ShortDateResult::WrongLayout;
        QTest::newRow("dd/MM/yy") << "dd/MM/yy" << march5 << "05/03/26" << ShortDateResult::WrongLayout;
        // d/M/yyyy drops leading zeros, so 5 March prints 5/3/2026 and fails the layout, while 15
        // November prints 15/11/2026, two digits each, and passes.
        QTest::newRow("d/M/yyyy on 5 March") << "d/M/yyyy" << march5 << "5/3/2026" << ShortDateResult::WrongLayout;
        QTest::newRow("d/M/yyyy on 15 March") << "d/M/yyyy" << march15 << "15/3/2026" << ShortDateResult::WrongLayout;
        QTest::newRow("d/M/yyyy on 15 November") << "d/M/yyyy" << nov15 << "15/11/2026" << ShortDateResult::Passes;
        QTest::newRow("d/MM/yyyy on 5 March") << "d/MM/yyyy" << march5 << "5/03/2026" << ShortDateResult::WrongLayout;
        QTest::newRow("dd/MMM/yyyy") << "dd/MMM/yyyy" << march5 << "05/Mar/2026" << ShortDateResult::WrongLayout;
        // An empty format gives empty text, which the check reports as the day not leading, not as
        // a wrong layout.
        QTest::newRow("empty format") << "" << march5 << "" << ShortDateResult::DayNotFirst;
    }
    void shortDateFormats()
    {
        QFETCH(QString, format);
        QFETCH(QDate, today);
        QFETCH(QString, text);
        QFETCH(ShortDateResult, result);
        QCOMPARE(ShortDateText(today, format), text);
        QCOMPARE(CheckShortDate(today, format), result);
    }

    // What the answers to the question do. Yes stores dd/MM/yyyy through the Locale stand-in and
    // ends the wizard; No ends it when the day does not lead, and stops the load otherwise.
    void answers_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<LoadOutcome>("outcome");
        QTest::addColumn<QString>("formatAfter");
        QTest::addColumn<QStringList>("messages");
        // The question is taken from the code under test, so the rows compare against it without
        // spelling it out.
        const QString question = ShortDateQuestion();
        const QString notice = QStringLiteral("Date Format Changed Successfully. Please run Pallaquin again");
        // A passing format shows no box, so the preset Yes is never used and the format stays as
        // found.
        QTest::newRow("passes, nothing asked") << "dd/MM/yyyy" << true << LoadOutcome::Complete << "dd/MM/yyyy" << QStringList{};
        QTest::newRow("day not first, No") << "M/d/yyyy" << false << LoadOutcome::WizardEnds << "M/d/yyyy" << QStringList{question};
        QTest::newRow("day not first, Yes") << "M/d/yyyy" << true << LoadOutcome::WizardEnds << "dd/MM/yyyy" << QStringList{question, notice};
        // No splits by verdict: with the day merely not first the wizard ends, but with a wrong
        // layout the load is stopped.
        QTest::newRow("wrong layout, No") << "dd-MM-yyyy" << false << LoadOutcome::Stopped << "dd-MM-yyyy" << QStringList{question};
        QTest::newRow("wrong layout, Yes") << "dd-MM-yyyy" << true << LoadOutcome::WizardEnds << "dd/MM/yyyy" << QStringList{question, notice};
        QTest::newRow("two-digit year, No") << "dd/MM/yy" << false << LoadOutcome::Stopped << "dd/MM/yy" << QStringList{question};
    }
    void answers()
    {
        QFETCH(QString, format);
        QFETCH(bool, yes);
        QFETCH(LoadOutcome, outcome);
        QFETCH(QString, formatAfter);
        QFETCH(QStringList, messages);
        // The fakes hold the format the check reads and record every box shown with the answer it
        // gets, for this row only.
        FakeServices fakes;
        fakes.locale.format = format;
        fakes.messages.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        // On 5 March 2026 day and month differ, so a month-first format cannot pass by chance as
        // it would on 5 May.
        QCOMPARE(RunShortDateCheck(QDate(2026, 3, 5)), outcome);
        QCOMPARE(fakes.locale.format, formatAfter);
        QCOMPARE(fakes.messages.texts(), messages);
        // The first box is the question, with Yes and No buttons; a second box, shown only after
        // Yes, carries the information icon.
        if (!messages.isEmpty()) {
            QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Question);
            QCOMPARE(fakes.messages.shown[0].buttons, MsgButtons::YesNo);
        }
        if (messages.size() > 1)
            QCOMPARE(fakes.messages.shown[1].icon, MsgIcon::Information);
    }

    // Settings kept elsewhere through a link: the link stays, and the file it leads to is written
    // whole with the earlier settings and the new one.
    // A date format that cannot be read is not taken as the default, which the check would pass:
    // the file is named and the wizard ends, the settings as they were.
    void formatUnreadSaid()
    {
        TestHome home(false);
        FakeServices fakes;
        installCoreServices();
        // M/d/yyyy would bring up the question if it were read, so a question among the boxes
        // would show the unreadable file was taken as something it is not.
        const QByteArray earlier("[Locale]\nShortDate=M/d/yyyy\n");
        const QString ini = home.writeFile(QStringLiteral("Mendora.ini"), earlier);
        {
            // A room of zero bytes refuses every read of the file from the first, so the stored
            // format is never seen.
            RefusingReads failing(0);
            QCOMPARE(RunShortDateCheck(QDate(2026, 3, 5)), LoadOutcome::WizardEnds);
            QVERIFY(failing.refusals() > 0);
        }
        QCOMPARE(fakes.messages.texts(), QStringList{SettingsUnreadSaid(ini)});
        QCOMPARE(fakes.messages.shown.first().icon, MsgIcon::Critical);
        QFile file(ini);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read back once reads are allowed again, the file holds exactly the bytes it had before
        // the check.
        QCOMPARE(file.readAll(), earlier);
    }

    void settingsThroughALink()
    {
        TestHome home(false);
        FakeServices fakes;
        installCoreServices();
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("shared"))));
        const QString target = home.writeFile(QStringLiteral("shared/Mendora.ini"),
                                              "[Network]\nTinStatusPage=https://example.invalid/tin\n");
        const QString ini = home.file(QStringLiteral("Mendora.ini"));
        // QFile::link makes the settings path a symbolic link to the file in the shared folder; a
        // write that replaced the path itself would turn the link into a plain file.
        QVERIFY(QFile::link(target, ini));
        QString failure;
        QVERIFY2(services().settings->setValue(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), &failure),
                 qPrintable(failure));
        QVERIFY(QFileInfo(ini).isSymLink());
        QCOMPARE(QFileInfo(ini).symLinkTarget(), target);
        const QSettings written(target, QSettings::IniFormat);
        // Read directly, the target holds the new key beside the earlier Network key, so the whole
        // file was rewritten with both.
        QCOMPARE(written.value(QStringLiteral("Locale/ShortDate")).toString(), QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(written.value(QStringLiteral("Network/TinStatusPage")).toString(), QStringLiteral("https://example.invalid/tin"));
        // Hidden files included, the shared folder holds only the settings file, so no temporary
        // copy is left beside it.
        QCOMPARE(QDir(home.file(QStringLiteral("shared"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Mendora.ini")});
        QCOMPARE(services().settings->value(QStringLiteral("Locale/ShortDate"), QString()), QStringLiteral("dd/MM/yyyy"));
    }

    // Yes stores the format in Mendora.ini. A file the disk does not take, or earlier settings
    // that cannot be read whole, are said instead of the notice that the format changed, and the
    // earlier file stays byte for byte with nothing half-written beside it. The disk named is the
    // one that holds the file, behind a link too; a disk that fails to record the new file is
    // said with the new settings in place.
    void formatStoredWholeOrSaid_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<qint64>("readRoom");     // bytes of Mendora.ini read before its reads fail; -1: none fail
        QTest::addColumn<bool>("throughLink");    // Mendora.ini a link into another folder
        QTest::addColumn<bool>("folderSync");     // the folder's sync after the rename fails
        // %1 Mendora.ini, %2 the folder of the file written, %3 what was kept, %4 the file read.
        QTest::addColumn<QString>("said");
        const QString full = "The settings file %1 was not written: the disk that holds the folder %2 is full.\n%3 Make room on"
                             " that disk, then try again.";
        const QString unread = "The settings file %1 was not written: the file %4 could not be read (the disk may be failing,"
                               " or the file was moved or damaged).\n%3 Check the disk, then try again.";
        QTest::newRow("written") << 0 << false << qint64(-1) << false << false << QString();
        QTest::newRow("through a link") << 0 << false << qint64(-1) << true << false << QString();
        // ENOSPC comes with a room of only 16 bytes, so the new file is cut off part-way as on a
        // full disk.
        QTest::newRow("disk full half-way") << int(ENOSPC) << false << qint64(-1) << false << false << full;
        QTest::newRow("a link into a full disk") << int(ENOSPC) << false << qint64(-1) << true << false << full;
        // Here the folder itself refuses new files with EROFS, so the write fails at its start
        // rather than part-way.
        QTest::newRow("read-only folder")
            << int(EROFS) << true << qint64(-1) << false << false
            << "The settings file %1 was not written: the folder %2 is read-only, or you have no permission to write"
               " there.\n%3 Make it writable, then try again.";
        // A room of 0 fails the first read after the question; 20 lets part of the file through
        // first, so the earlier settings are read only in part.
        QTest::newRow("its first read fails") << 0 << false << qint64(0) << false << false << unread;
        QTest::newRow("a read fails part-way") << 0 << false << qint64(20) << false << false << unread;
        QTest::newRow("a read behind a link fails") << 0 << false << qint64(20) << true << false << unread;
        // EIO comes only from the folder's sync after the rename; writes get the large room, so
        // the new file is in place when the failure is said.
        QTest::newRow("the folder not recorded")
            << int(EIO) << false << qint64(-1) << false << true
            << "The new file %1 took the place of the earlier one, but the disk failed to record it (Input/output"
               " error).\nThe disk that holds the folder %2 may be failing or no longer connected: the new file may be"
               " lost if the computer stops before the disk recovers. Nothing else was changed. Check the disk, then"
               " try again.";
    }
    void formatStoredWholeOrSaid()
    {
        QFETCH(int, error);
        QFETCH(bool, readOnlyFolder);
        QFETCH(qint64, readRoom);
        QFETCH(bool, throughLink);
        QFETCH(bool, folderSync);
        QFETCH(QString, said);
        TestHome home(false);
        FakeServices fakes;
        installCoreServices();   // Mendora.ini behind the settings and the locale; messages stay recorded
        // A comment line, blank lines and three sections make the byte-for-byte comparison prove
        // the rewrite changes only the ShortDate value and keeps everything else in place and
        // order.
        const QByteArray earlier("; the validation utility\n[Validation]\nJavaCommand=/opt/java/bin/java\nJarFolder=/opt/fvu\n\n"
                                 "[Locale]\nShortDate=M/d/yyyy\n\n[Network]\nTinStatusPage=https://example.invalid/tin\n");
        const QString ini = home.file(QStringLiteral("Mendora.ini"));
        // folder and file name where the real bytes live: the test home and the settings path, or
        // the shared folder and its file when the settings path is a link.
        QString folder = home.path();
        QString file = ini;
        if (throughLink) {
            folder = home.file(QStringLiteral("shared"));
            QVERIFY(QDir().mkpath(folder));
            file = home.writeFile(QStringLiteral("shared/Mendora.ini"), earlier);
            QVERIFY(QFile::link(file, ini));
        } else {
            home.writeFile(QStringLiteral("Mendora.ini"), earlier);
        }
        fakes.messages.answer(MsgAnswer::Yes);
        {
            // The room is 2^40 bytes when no write should fail, the sync row included since its
            // failure comes after the rename, and 16 bytes otherwise; refusals report the row's
            // errno.
            RefusingFiles refusing(error == 0 || folderSync ? qint64(1) << 40 : 16, false, error);
            if (readOnlyFolder)
                refusing.refuseNewFilesIn(folder);
            if (folderSync)
                refusing.refuseFolderSyncs();
            // The format is read first, then asked about: the reads fail from the question on.
            std::optional<RefusingReads> failingReads;
            // The read guard is emplaced on the first box only and lives to the end of the scope,
            // so later boxes do not give it fresh room.
            fakes.messages.whileShown = [&](const RecordedMessage&) {
                if (readRoom >= 0 && !failingReads)
                    failingReads.emplace(readRoom);
            };
            QCOMPARE(RunShortDateCheck(QDate(2026, 3, 5)), LoadOutcome::WizardEnds);
            // Writes are refused in exactly the rows that set an errno; the read rows set none, so
            // their failure comes from the refused reads alone.
            QCOMPARE(refusing.refusals() > 0, error != 0);
            if (failingReads)
                QVERIFY(failingReads->refusals() > 0);
        }
        // Only the settings file matches Mendora* in the real file's folder, hidden files
        // included, so no half-written file remains after success or failure.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("Mendora*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Mendora.ini")});
        // The settings path is a link afterwards exactly when it was one before, so the new file
        // was put in place behind the link, not over it.
        QCOMPARE(QFileInfo(ini).isSymLink(), throughLink);
        QCOMPARE(fakes.messages.shown.size(), 2);
        const RecordedMessage shown = fakes.messages.shown.at(1);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray now = written.readAll();
        // replace works on the copy made here, leaving earlier as it was for the comparison with
        // an unchanged file.
        const QByteArray changed = QByteArray(earlier).replace("ShortDate=M/d/yyyy", "ShortDate=dd/MM/yyyy");
        if (said.isEmpty()) {
            QCOMPARE(shown.text, QStringLiteral("Date Format Changed Successfully. Please run Pallaquin again"));
            QCOMPARE(now, changed);
            // The locale and the settings both read the new file; the JavaCommand value shows
            // another section survived the rewrite.
            QCOMPARE(services().locale->shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
            QCOMPARE(services().settings->value(QStringLiteral("Validation/JavaCommand")),
                     QStringLiteral("/opt/java/bin/java"));
            return;
        }
        // Only the failed folder sync leaves the changed bytes in place; every other failure
        // leaves the earlier ones.
        QCOMPARE(now, folderSync ? changed : earlier);
        // %1 is the settings path and %4 the real file, so they differ only through a link; paths
        // are given in native separators.
        QCOMPARE(shown.text, QString(said)
                                 .replace(QStringLiteral("%1"), QDir::toNativeSeparators(ini))
                                 .replace(QStringLiteral("%2"), QDir::toNativeSeparators(folder))
                                 .replace(QStringLiteral("%3"), QStringLiteral("The earlier settings were kept as they were,"
                                                                               " and nothing else was changed."))
                                 .replace(QStringLiteral("%4"), QDir::toNativeSeparators(file)));
        QCOMPARE(shown.icon, MsgIcon::Critical);
        // The locale reports whatever format the file now holds: dd/MM/yyyy after the sync
        // failure, M/d/yyyy otherwise.
        QCOMPARE(services().locale->shortDateFormat(), QString::fromLatin1(folderSync ? "dd/MM/yyyy" : "M/d/yyyy"));
    }

    // A settings file another user owns, changed where its owner and group cannot be kept: the format
    // is stored, and before the notice that it changed the user is warned of what the file lost.
    void ownerNotKeptSaid()
    {
        if (::geteuid() != 0)
            QSKIP("Giving the settings file to another user needs the administrator's rights.");
        TestHome home(false);
        FakeServices fakes;
        installCoreServices();
        const QString ini = home.writeFile(QStringLiteral("Mendora.ini"), "[Locale]\nShortDate=M/d/yyyy\n");
        const struct passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("The system has no user to give the settings file to.");
        // Copied at once: the next lookup of a user reuses the system's record.
        const uid_t earlierUid = nobody->pw_uid;
        const gid_t earlierGid = nobody->pw_gid;
        const QString earlierOwner = QString::fromLocal8Bit(nobody->pw_name);
        // nobody's user and group own the file, and mode 0664 lets that group write it.
        QCOMPARE(::chown(QFile::encodeName(ini).constData(), earlierUid, earlierGid), 0);
        QCOMPARE(::chmod(QFile::encodeName(ini).constData(), 0664), 0);
        // The system refuses the new file the earlier one's owner, as it refuses every user but an
        // administrator.
        class NoOwnerGiven : public FileLayer {
        public:
            // The previous file layer is kept on install and put back by the destructor, so the
            // refusal lasts only while the instance lives.
            NoOwnerGiven() { m_before = InstallFileLayer(this); }
            ~NoOwnerGiven() override { InstallFileLayer(m_before); }
            // Every call fails with EPERM, whatever its arguments, even for the administrator, and
            // is counted.
            int setFileOwner(int, unsigned, unsigned) override
            {
                ++refusals;
                errno = EPERM;
                return -1;
            }
            int refusals = 0;

        private:
            FileLayer* m_before = nullptr;
        };
        fakes.messages.answer(MsgAnswer::Yes);
        {
            NoOwnerGiven layer;
            QCOMPARE(RunShortDateCheck(QDate(2026, 3, 5)), LoadOutcome::WizardEnds);
            QVERIFY(layer.refusals > 0);
        }
        QCOMPARE(services().locale->shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(ini).constData(), &after), 0);
        // The new file belongs to uid 0, the user the test runs as, since its owner could not be
        // given back.
        QCOMPARE(after.st_uid, uid_t(0));
        QCOMPARE(after.st_mode & 07777, mode_t(0644));   // the group no more than everyone
        QCOMPARE(fakes.messages.shown.size(), 3);
        // A group id with no name is written as "number" and the id, so the expected text can be
        // built for any group.
        const auto groupName = [](gid_t g) {
            const struct group* named = ::getgrgid(g);
            return named ? QString::fromLocal8Bit(named->gr_name) : QStringLiteral("number %1").arg(g);
        };
        const QString earlierGroup = groupName(earlierGid);
        QCOMPARE(fakes.messages.shown.at(1).icon, MsgIcon::Warning);
        // The arguments fill in, in order, the settings path, root's user name as the new owner,
        // nobody's name, the test's effective group and nobody's group.
        QCOMPARE(fakes.messages.shown.at(1).text,
                 QStringLiteral("The setting Locale/ShortDate was stored, but the settings file %1 could not stay as it was: it"
                                " now belongs to you (%2), no longer to %3: only an administrator can give a file to another"
                                " user; its group is now %4, no longer %5, which you are not a member of, and that group may"
                                " do with it only what everyone may.\nAsk an administrator to give it back as it was, if"
                                " others must go on changing it.")
                     .arg(QDir::toNativeSeparators(ini), QString::fromLocal8Bit(::getpwuid(0)->pw_name), earlierOwner,
                          groupName(::getegid()), earlierGroup));
        QCOMPARE(fakes.messages.shown.at(2).text, QStringLiteral("Date Format Changed Successfully. Please run Pallaquin again"));
    }

    void quarterByMonth()
    {
        // Only months 1, 7 and 11 give a quarter; for example month 7 reads expected[6], which is
        // Q1, and the other nine months give an empty string.
        const QStringList expected = {"Q3", "", "", "", "", "", "Q1", "", "", "", "Q2", ""};
        for (int month = 1; month <= 12; ++month)
            QCOMPARE(QuarterForMonth(month), expected[month - 1]);
    }

    void yearAndLists()
    {
        // Only 2005-2006 is known, giving 2006-07; another year, or none, gives a null string, not
        // merely an empty one.
        QCOMPARE(AssessmentYearFor(QStringLiteral("2005-2006")), QStringLiteral("2006-07"));
        QVERIFY(AssessmentYearFor(QStringLiteral("2006-2007")).isNull());
        QVERIFY(AssessmentYearFor(QString()).isNull());
        QVERIFY(QuarterAsked(QStringLiteral("2005-2006")));
        QVERIFY(!QuarterAsked(QString()));
        QCOMPARE(FormEntries(), (QStringList{"Form 27Q", "Form 26Q", "Form 24Q", "Form 27EQ"}));
        QCOMPARE(StatusEntries(), (QStringList{"Others", "Govt."}));
        QCOMPARE(YearEntries(), QStringList{"2005-2006"});
        QCOMPARE(InstructionText(0), QStringLiteral("1. Before you proceed, make sure that you have created  an EXCEL "
                                                    "workbook EXACTLY as per columns specified in Template-Salary / "
                                                    "Template-NonSalary"));
        QCOMPARE(InstructionText(1), QStringLiteral("2. Values will be read from Row No 2 . There must be no hidden  "
                                                    "Column. There must be no blank row in between."));
    }

    void templateFiles_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("file");
        // Only 24Q and 27EQ have their own template; 27Q, 26Q and no form at all share the
        // non-salary one.
        QTest::newRow("24Q") << "Form 24Q" << "Template0506 salary.xlsx";
        QTest::newRow("27EQ") << "Form 27EQ" << "Template0506 TCS.xlsx";
        QTest::newRow("27Q") << "Form 27Q" << "Template0506 Non salary.xlsx";
        QTest::newRow("26Q") << "Form 26Q" << "Template0506 Non salary.xlsx";
        QTest::newRow("nothing") << "" << "Template0506 Non salary.xlsx";
    }
    void templateFiles()
    {
        QFETCH(QString, form);
        QFETCH(QString, file);
        QCOMPARE(TemplateFileFor(form), file);
        // The form text is appended as given, so with no form the question ends right after "for
        // ".
        QCOMPARE(TemplateQuestion(form), QStringLiteral("Do you wish to view the Excel Template for ") + form);
    }

    void nextStep_data()
    {
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<bool>("challanPageShown");
        QTest::addColumn<NextStep>("step");
        QTest::newRow("nothing") << "" << false << NextStep::NothingChosen;
        // C1 leads to the closing page even beside C5, without the challan page being shown.
        QTest::newRow("C1 with C5") << "1 5" << false << NextStep::ClosingPage;
        QTest::newRow("C1 on the challan page") << "1" << true << NextStep::ClosingPage;
        // C5 alone first opens the challan page; once that page has been shown, Next leads to the
        // closing page.
        QTest::newRow("C5 alone") << "5" << false << NextStep::ChallanPage;
        QTest::newRow("C5 again") << "5" << true << NextStep::ClosingPage;
        QTest::newRow("C3") << "3" << false << NextStep::ChallanPage;
        // C2 with C9 goes to the challan page while C9 alone hides the first page, so C2 outweighs
        // C9.
        QTest::newRow("C2 with C9") << "2 9" << false << NextStep::ChallanPage;
        QTest::newRow("C9") << "9" << false << NextStep::FirstPageHidden;
        QTest::newRow("Y") << "Y" << false << NextStep::FirstPageHidden;
        QTest::newRow("C9 and Y") << "9 Y" << false << NextStep::FirstPageHidden;
    }
    void nextStep()
    {
        QFETCH(QString, boxes);
        QFETCH(bool, challanPageShown);
        QFETCH(NextStep, step);
        // SkipEmptyParts makes an empty string give no boxes, so the "nothing" row leaves every
        // flag false.
        const QStringList b = boxes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        CorrectionChoice c;
        c.c1 = b.contains("1");
        c.c2 = b.contains("2");
        c.c3 = b.contains("3");
        c.c5 = b.contains("5");
        c.c9 = b.contains("9");
        c.y = b.contains("Y");
        QCOMPARE(NextStepFor(c, challanPageShown), step);
    }
};

QTEST_MAIN(TstWizardLoad)
#include "tst_wizardload.moc"
