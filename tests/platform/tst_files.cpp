// Files that hold a statement's names and PANs: owner-only from their creation whatever the
// umask, replaced by one rename, and read only when they are regular files.
#include "platform/Database.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/WorkbookWriter.h"
#include "FileSizeLimit.h"
#include "RefusingFiles.h"
#include "TestHome.h"
#include <QDir>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

using namespace mendora;

Q_DECLARE_METATYPE(mendora::StorageFault)

namespace {

// The mode bits of a file or folder.
unsigned ModeOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0xffff;
    return st.st_mode & 07777;
}

// A umask that lets everyone read: what is owner-only is so because it was made so.
class OpenUmask {
public:
    OpenUmask() : m_previous(::umask(0)) {}
    ~OpenUmask() { ::umask(m_previous); }
private:
    mode_t m_previous;
};

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The output folders of a statement (<deductor><year>/Revised/<form>) below the program
    // folder: created owner-only, and made so when they were there already. The program folder
    // itself is left as it is.
    void outputFoldersOwnerOnly()
    {
        test::TestHome home(false);
        OpenUmask umask;
        const QString root = home.file(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(root));
        QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QString deductor = root + QStringLiteral("/ACME LTD202324");
        QVERIFY(QDir().mkpath(deductor));   // made earlier, readable by all
        QCOMPARE(ModeOf(deductor), 0777u);
        const QString form = deductor + QStringLiteral("/Revised/26Q");
        QVERIFY(MakeOwnerOnlyPath(root, form));
        QCOMPARE(ModeOf(deductor), 0700u);
        QCOMPARE(ModeOf(deductor + QStringLiteral("/Revised")), 0700u);
        QCOMPARE(ModeOf(form), 0700u);
        QCOMPARE(ModeOf(root), 0705u);
        QVERIFY(MakeOwnerOnlyPath(root, form));   // again: nothing changes
        QCOMPARE(ModeOf(form), 0700u);

        // A file in the way is an error, with the folder named.
        const QString blocked = home.writeFile(QStringLiteral("program/blocked"), "x");
        QString why;
        QVERIFY(!MakeOwnerOnlyPath(root, blocked + QStringLiteral("/26Q"), &why));
        QVERIFY2(why.contains(QStringLiteral("blocked")), qPrintable(why));
    }

    // A workbook the program writes holds names and PANs: owner-only, an existing one replaced too.
    void writtenWorkbookOwnerOnly()
    {
        test::TestHome home(false);
        OpenUmask umask;
        const QString path = home.writeFile(QStringLiteral("out.xlsx"), "old");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        for (int round = 0; round < 2; ++round) {
            WorkbookWriter out(round == 0 ? path : home.file(QStringLiteral("fresh.xlsx")));
            out.addSheet(QStringLiteral("Deductee"));
            out.write(1, 1, QStringLiteral("ABCPE1234F"));
            QVERIFY(out.close());
            QCOMPARE(ModeOf(round == 0 ? path : home.file(QStringLiteral("fresh.xlsx"))), 0600u);
        }
    }

    void createdOwnerOnly()
    {
        test::TestHome home(false);
        OpenUmask umask;

        QVERIFY(CreateOwnerOnlyFile(home.file(QStringLiteral("fresh.txt"))));
        QCOMPARE(ModeOf(home.file(QStringLiteral("fresh.txt"))), 0600u);
        QVERIFY(!CreateOwnerOnlyFile(home.file(QStringLiteral("fresh.txt"))));   // there already
        QCOMPARE(errno, EEXIST);

        const QString old = home.writeFile(QStringLiteral("old.txt"), "names and PANs");
        QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);

        const QString folder = home.file(QStringLiteral("Backup"));
        QVERIFY(MakeOwnerOnlyFolder(folder));
        QCOMPARE(ModeOf(folder), 0700u);
        QVERIFY(MakeOwnerOnlyFolder(folder));   // already there

        // A copy of a readable file is owner-only, and so is one that replaces a readable file.
        const QString copy = home.writeFile(QStringLiteral("copy.bin"), "an earlier copy");
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        FileReplacement copied(copy);
        QVERIFY(copied.copyFrom(old) && copied.commit());
        QCOMPARE(ModeOf(copy), 0600u);
        QCOMPARE(Bytes(copy), QByteArray("names and PANs"));

        LineWriter statement(home.file(QStringLiteral("26QCQ3.txt")));
        QVERIFY(statement.open());
        QCOMPARE(ModeOf(home.file(QStringLiteral("26QCQ3.txt.part"))), 0600u);   // before the first byte
        statement.write(u"1^FH");
        QVERIFY(statement.close());
        QCOMPARE(ModeOf(home.file(QStringLiteral("26QCQ3.txt"))), 0600u);

        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("new.data"))));
        QCOMPARE(ModeOf(home.file(QStringLiteral("new.data"))), 0600u);
        db.exec(QStringLiteral("CREATE TABLE T (A TEXT)"));
        const QString bak = folder + QStringLiteral("/new.bak");
        home.writeFile(QStringLiteral("Backup/new.bak"), "an older backup");
        QFile::setPermissions(bak, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QVERIFY(db.backupTo(bak));
        QCOMPARE(ModeOf(bak), 0600u);
        Database check;
        QVERIFY(check.open(bak));
        QVERIFY(check.tableExists(QStringLiteral("T")));
    }

    // A copy whose source cannot be read, missing or on a failing disk, is the source's failure,
    // named by it: not the disk's that takes the copy. The earlier copy stays, and nothing beside it.
    void copyOfAnUnreadableSourceFails_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing") << true;
        QTest::newRow("failing read") << false;
    }
    void copyOfAnUnreadableSourceFails()
    {
        QFETCH(bool, missing);
        test::TestHome home(false);
        const QString source = missing ? home.file(QStringLiteral("base.sys"))
                                       : home.writeFile(QStringLiteral("base.sys"), QByteArray(3 << 20, 'b'));
        const QString target = home.writeFile(QStringLiteral("copy.data"), "an earlier copy");
        test::RefusingFiles refusing(qint64(1) << 40, false, EIO);
        refusing.refuseReadsOf(source);
        FileReplacement copy(target, FileReplacement::Kind::Database);
        QVERIFY(!copy.copyFrom(source));
        QCOMPARE(refusing.refusals(), missing ? 0 : 1);
        QVERIFY(!copy.commit());
        QCOMPARE(copy.fault(), StorageFault::ReadFailed);
        QCOMPARE(copy.unreadSource(), source);
        QCOMPARE(copy.failedPlace(), QStringLiteral("the file ") + QDir::toNativeSeparators(source));
        QVERIFY2(copy.errorString().startsWith(QDir::toNativeSeparators(source) + QStringLiteral(" could not be read: ")),
                 qPrintable(copy.errorString()));
        const QString said = StorageFailureMessage(QStringLiteral("The working database was not created"), copy.fault(),
                                                   copy.failedPlace());
        QVERIFY2(said.contains(QDir::toNativeSeparators(source) + QStringLiteral(" could not be read")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("take the write")), qPrintable(said));
        QCOMPARE(Bytes(target), QByteArray("an earlier copy"));
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("copy.data*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("copy.data")});
    }

    // A folder whose sync fails after the new file took the earlier one's place: the replacement
    // says so (the new file is there, the disk did not record it), never passes it over; a file
    // system that cannot sync a folder at all has nothing more to give.
    void folderSyncRefusedSaid_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("the disk failed") << int(EIO);
        QTest::newRow("no sync of folders there") << int(EINVAL);
    }
    void folderSyncRefusedSaid()
    {
        QFETCH(int, error);
        test::TestHome home(false);
        const QString target = home.writeFile(QStringLiteral("a.txt"), "old");
        test::RefusingFiles refusing(qint64(1) << 40, false, error);
        refusing.refuseFolderSyncs();
        FileReplacement out(target);
        const bool committed = out.open() && out.write("new") && out.commit();
        QCOMPARE(refusing.refusals(), 1);
        QCOMPARE(Bytes(target), QByteArray("new"));
        QVERIFY(!QFile::exists(PartPathOf(target)));
        if (error == EINVAL) {
            QVERIFY2(committed, qPrintable(out.errorString()));
            return;
        }
        QVERIFY(!committed);
        QCOMPARE(out.fault(), StorageFault::NotRecorded);
        QCOMPARE(out.failedPlace(), QStringLiteral("the folder ") + QDir::toNativeSeparators(home.path()));
        QCOMPARE(out.errorString(), QStringLiteral("the new file %1 took the place of the earlier one, but the disk failed to"
                                                   " record it (%2)")
                                        .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(EIO))));
    }

    // Every road that replaces a file says a folder the disk failed to record in the same words:
    // the new file is in place (so no earlier file "was kept"), and may be lost.
    void notRecordedSaidOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"bytes", "lines", "workbook", "database copy"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }
    void notRecordedSaidOnEveryRoad()
    {
        QFETCH(QString, road);
        test::TestHome home(false);
        const QString target = home.writeFile(QStringLiteral("earlier.xlsx"), "an earlier file");
        Database db;
        if (road == u"database copy") {
            QString error;
            QVERIFY2(db.open(home.file(QStringLiteral("work.db")), &error), qPrintable(error));
            db.exec(QStringLiteral("CREATE TABLE t (a TEXT)"));
        }
        QString said;
        {
            test::RefusingFiles refusing(qint64(1) << 40, false, EIO);
            refusing.refuseFolderSyncs();
            QString error;
            StorageFault fault = StorageFault::None;
            bool written = false;
            if (road == u"bytes") {
                written = ReplaceFileContents(target, "new", &error, &fault);
            } else if (road == u"lines") {
                LineWriter out(target);
                written = out.open() && out.write(u"new") && out.close(&error);
                fault = out.fault();
            } else if (road == u"workbook") {
                WorkbookWriter out(target);
                written = out.addSheet(QStringLiteral("Sheet1")) && out.writeHeading({QStringLiteral("new")}) && out.close();
                said = out.error().message;
            } else {
                written = db.backupTo(target, &error, &fault);
            }
            QVERIFY(!written);
            QCOMPARE(refusing.refusals(), 1);
            if (said.isEmpty())
                said = StorageFailureMessage(QStringLiteral("The file was not written"), fault, FolderPlace(target),
                                             QStringLiteral("The earlier file was kept as it was."), error);
        }
        QCOMPARE(said, test::NotRecordedSaid(target, home.path(), true));
        QVERIFY(Bytes(target) != QByteArray("an earlier file"));
        QVERIFY(!QFile::exists(PartPathOf(target)));
    }

    // A scratch file is made, written and read back through the file layer: a disk that refuses
    // any of these is said with the place it concerns, and nothing of the file stays behind.
    void scratchFileThroughTheLayer_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<StorageFault>("fault");
        QTest::newRow("none") << QString() << StorageFault::None;
        QTest::newRow("made") << "made" << StorageFault::ReadOnly;
        QTest::newRow("written") << "written" << StorageFault::DiskFull;
        QTest::newRow("read back") << "read" << StorageFault::ReadFailed;
    }
    void scratchFileThroughTheLayer()
    {
        QFETCH(QString, refused);
        QFETCH(StorageFault, fault);
        test::TestHome home(false);
        const QString folder = home.file(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
        const auto restore = qScopeGuard([&] { tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp); });
        const int error = refused == QLatin1String("made") ? EROFS : refused == QLatin1String("written") ? ENOSPC : EIO;
        test::RefusingFiles refusing(refused == QLatin1String("written") ? 4 : qint64(1) << 40, false, error);
        if (refused == QLatin1String("made"))
            refusing.refuseNewFilesIn(folder);
        QString path;
        {
            ScratchFile scratch;
            bool ok = scratch.open();
            path = scratch.path();
            if (refused == QLatin1String("read"))
                refusing.refuseReadsOf(path);
            ok = ok && scratch.write("held lines") && scratch.rewind();
            QByteArray back(64, Qt::Uninitialized);
            const qint64 n = ok ? scratch.read(back.data(), back.size()) : -1;
            ok = ok && n >= 0;
            QCOMPARE(ok, refused.isEmpty());
            QCOMPARE(scratch.fault(), fault);
            if (ok) {
                QCOMPARE(back.left(n), QByteArray("held lines"));
                QCOMPARE(scratch.read(back.data(), back.size()), qint64(0));
                QCOMPARE(ModeOf(path), 0600u);
            } else if (refused == QLatin1String("read")) {
                QCOMPARE(scratch.failedPlace(), QStringLiteral("the file ") + QDir::toNativeSeparators(path));
            } else {
                QCOMPARE(scratch.failedPlace(), QStringLiteral("the folder ") + QDir::toNativeSeparators(folder));
            }
        }
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The disk named for a file is the one that holds it: the folder of the file a link leads
    // to, and a folder reached through a link named where it leads.
    void placeNamedWhereLinksLead()
    {
        test::TestHome home(false);
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("full/disk"))));
        const QString real = home.file(QStringLiteral("full/disk"));
        QVERIFY(QFile::link(home.file(QStringLiteral("full/disk/real.ini")), home.file(QStringLiteral("Mendora.ini"))));
        QVERIFY(QFile::link(real, home.file(QStringLiteral("Backup"))));
        const QString named = QStringLiteral("the folder ") + QDir::toNativeSeparators(real);
        QCOMPARE(FolderPlace(home.file(QStringLiteral("Mendora.ini"))), named);
        QCOMPARE(FolderPlace(home.file(QStringLiteral("Backup/a.bak"))), named);
        QCOMPARE(FolderPlaceOf(home.file(QStringLiteral("Backup"))), named);
        QCOMPARE(FolderPlace(home.file(QStringLiteral("plain.txt"))), QStringLiteral("the folder ") + QDir::toNativeSeparators(home.path()));
        // A replacement's failure names the same place.
        test::RefusingFiles full(0, false, ENOSPC);
        FileReplacement out(home.file(QStringLiteral("Mendora.ini")));
        QVERIFY(!(out.open() && out.write("x") && out.commit()));
        QCOMPARE(out.fault(), StorageFault::DiskFull);
        QCOMPARE(out.failedPlace(), named);
    }

    // A replacement the disk refuses at any step leaves the earlier file byte for byte and nothing
    // of the new one beside it; one that goes through leaves the new file alone, owner-only.
    void replacementWholeOrNothing_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("refused");   // the step refused besides the writes past the room
        QTest::addColumn<int>("error");
        QTest::addColumn<StorageFault>("fault");
        constexpr qint64 all = qint64(1) << 40;
        QTest::newRow("written") << all << QString() << 0 << StorageFault::None;
        QTest::newRow("disk full at once") << qint64(0) << QString() << int(ENOSPC) << StorageFault::DiskFull;
        QTest::newRow("disk full half-way") << qint64(16 * 1024) << QString() << int(ENOSPC) << StorageFault::DiskFull;
        QTest::newRow("quota half-way") << qint64(16 * 1024) << QString() << int(EDQUOT) << StorageFault::DiskFull;
        QTest::newRow("failing disk at the flush") << all << "flush" << int(EIO) << StorageFault::WriteFailed;
        QTest::newRow("failing disk at the sync") << all << "sync" << int(EIO) << StorageFault::WriteFailed;
        QTest::newRow("failing disk at the rename") << all << "rename" << int(EIO) << StorageFault::WriteFailed;
        QTest::newRow("read-only at the rename") << all << "rename" << int(EROFS) << StorageFault::ReadOnly;
        QTest::newRow("read-only folder") << all << "folder" << int(EROFS) << StorageFault::ReadOnly;
    }
    void replacementWholeOrNothing()
    {
        QFETCH(qint64, room);
        QFETCH(QString, refused);
        QFETCH(int, error);
        QFETCH(StorageFault, fault);
        test::TestHome home(false);
        OpenUmask umask;
        const QByteArray earlier("the earlier list\r\n");
        const QString path = home.writeFile(QStringLiteral("list.xls"), earlier);
        const QByteArray bytes(64 * 1024, 'n');
        QString why;
        StorageFault said = StorageFault::None;
        bool replaced = false;
        {
            test::RefusingFiles refusing(room, refused == u"flush", error);
            if (refused == u"folder")
                refusing.refuseNewFilesIn(home.path());
            if (refused == u"sync")
                refusing.refuseSyncs();
            if (refused == u"rename")
                refusing.refuseRenames();
            replaced = ReplaceFileContents(path, bytes, &why, &said);
            QCOMPARE(refusing.refusals() > 0, !replaced);
        }
        QCOMPARE(replaced, fault == StorageFault::None);
        QCOMPARE(said, fault);
        QCOMPARE(Bytes(path), replaced ? bytes : earlier);
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("list.xls*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("list.xls")});
        if (replaced)
            QCOMPARE(ModeOf(path), 0600u);
        else
            QVERIFY(!why.isEmpty());
    }

    // A path that is a link (the settings, a list, a backup, an export, a statement file put
    // elsewhere by the user) stays one: the file it leads to is replaced whole, in its own folder,
    // whether it is there yet or not, as a plain file or as a database with its companions.
    void linkedFileReplacedWhole_data()
    {
        QTest::addColumn<bool>("targetThere");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("database");
        QTest::newRow("a file") << true << false << false;
        QTest::newRow("a relative link") << true << true << false;
        QTest::newRow("a file not there yet") << false << false << false;
        QTest::newRow("a database") << true << false << true;
    }
    void linkedFileReplacedWhole()
    {
        QFETCH(bool, targetThere);
        QFETCH(bool, relative);
        QFETCH(bool, database);
        test::TestHome home(false);
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("elsewhere"))));
        const QString target = home.file(QStringLiteral("elsewhere/real.xls"));
        if (targetThere)
            home.writeFile(QStringLiteral("elsewhere/real.xls"), "the earlier content, longer than the new one");
        const QString stale = home.writeFile(QStringLiteral("elsewhere/real.xls-journal"), "an earlier journal");
        const QString link = home.file(QStringLiteral("list.xls"));
        QVERIFY(QFile::link(relative ? QStringLiteral("elsewhere/real.xls") : target, link));
        FileReplacement out(link, database ? FileReplacement::Kind::Database : FileReplacement::Kind::Plain);
        QCOMPARE(out.target(), target);
        QVERIFY(out.open() && out.write("new") && out.commit());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(Bytes(target), QByteArray("new"));
        QCOMPARE(Bytes(link), QByteArray("new"));
        QCOMPARE(QFile::exists(stale), !database);
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("list.xls*")}, QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("list.xls")});
        QVERIFY(!QFile::exists(PartPathOf(target)));
    }

    // A folder in the way of the new file's temporary name stops the replacement, and the message
    // names that folder; the earlier file and the folder stay as they were.
    void partFolderInTheWayNamed()
    {
        test::TestHome home(false);
        const QString path = home.writeFile(QStringLiteral("list.xls"), "the earlier list");
        const QString part = PartPathOf(path);
        QVERIFY(QDir().mkpath(part));
        QString why;
        StorageFault fault = StorageFault::Damaged;
        QVERIFY(!ReplaceFileContents(path, "new", &why, &fault));
        QCOMPARE(fault, StorageFault::None);
        QVERIFY2(why.contains(QDir::toNativeSeparators(part)) && why.contains(QStringLiteral("folder")), qPrintable(why));
        QVERIFY2(!why.contains(QStringLiteral("File exists")), qPrintable(why));
        QCOMPARE(Bytes(path), QByteArray("the earlier list"));
        QVERIFY(QFileInfo(part).isDir());
    }

    // A workbook (a template the build writes, an export) is replaced whole too: one the folder
    // does not take leaves the earlier file as it was, and nothing of the new one.
    void workbookReplacedWhole()
    {
        test::TestHome home(false);
        const QByteArray earlier("an earlier workbook");
        const QString path = home.writeFile(QStringLiteral("out.xlsx"), earlier);
        WorkbookWriter out(path);
        out.addSheet(QStringLiteral("Deductee"));
        out.write(1, 1, QStringLiteral("ABCPE1234F"));
        {
            test::RefusingFiles refusing(qint64(1) << 40, false, EROFS);
            refusing.refuseNewFilesIn(home.path());
            QVERIFY(!out.close());
            QVERIFY(refusing.refusals() > 0);
        }
        QCOMPARE(Bytes(path), earlier);
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("out.xlsx*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.xlsx")});
    }

    // The workbook writer says a refused write in its library's words ("Zip generic error"): the
    // system's error tells a full disk (here a file size the system refuses, EFBIG) as full.
    void workbookOnAFullDiskSaidAsFull()
    {
        test::TestHome home(false);
        const QByteArray earlier("an earlier export");
        const QString path = home.writeFile(QStringLiteral("export.xlsx"), earlier);
        WorkbookWriter out(path);
        out.addSheet(QStringLiteral("Deductee"));
        for (int row = 1; row <= 2000; ++row)
            out.writeRow(row, {QStringLiteral("ABCPE%1F").arg(row, 4, 10, QLatin1Char('0')), row * 7.5, QStringLiteral("A name")});
        bool closed = true;
        {
            test::FileSizeLimit limit(4096);
            QVERIFY(limit.set());
            closed = out.close();
        }
        QVERIFY(!closed);
        const QString said = out.error().message;
        QVERIFY2(said.startsWith(QStringLiteral("The workbook %1 was not written: the disk that holds the folder %2 is full.")
                                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(home.path()))),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("The earlier file of that name was kept as it was")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("ZIP")), qPrintable(said));
        QCOMPARE(Bytes(path), earlier);
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("export.xlsx*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("export.xlsx")});
    }

    void regularFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("regular");
        QTest::newRow("file") << "file" << true;
        QTest::newRow("link to a file") << "link" << true;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("endless device") << "/dev/zero" << false;
        QTest::newRow("missing") << "missing" << false;
    }
    void regularFilesOnly()
    {
        QFETCH(QString, kind);
        QFETCH(bool, regular);
        test::TestHome home(false);
        QString path = home.file(kind);
        if (kind == QLatin1String("file"))
            home.writeFile(kind, "1^FH");
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(home.writeFile(QStringLiteral("target"), "1^FH"), path));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind.startsWith(u'/'))
            path = kind;
        QCOMPARE(IsRegularFile(path), regular);
    }
};

QTEST_GUILESS_MAIN(TstFiles)
#include "tst_files.moc"
