// The hub's rules without windows: routing, change counts, the invalid-PAN list, the version page.
#include "platform/Database.h"
#include "hub/ChangeCounts.h"
#include "hub/HubRouting.h"
#include "hub/OpeningSteps.h"
#include "import/ImportDriver.h"
#include "session/InvalidPanReport.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "hub/VersionCheck.h"
#include "hub/WritingChecks.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "RefusingFiles.h"
#include "TestHome.h"
#include "HubStatements.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cerrno>

using namespace mendora;
using namespace mendora::test;

namespace {


// Finds the text shown for a label by a linear search. A label with no count returns an empty
// string, the same as a count whose text is empty.
QString CountText(const ChangeCountResult& r, const QString& label)
{
    for (const ChangeCount& c : r.counts)
        if (c.label == label)
            return c.text;
    return QString();
}

// A version page server on 127.0.0.1 that answers, keeps silent, or is gone.
class PageServer : public QObject {
public:
    // Answer replies to the first full request; Silent reads but never replies, so the client runs
    // into its time-out.
    enum class Mode { Answer, Silent };
    explicit PageServer(Mode mode, QByteArray body = {}) : m_mode(mode), m_body(std::move(body))
    {
        // Port 0 lets the system pick a free port, which url() reads back. A failed listen fails
        // the test from inside the constructor.
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            // Takes every connection waiting, not just one, since several can queue up before this
            // slot runs.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                    // Requests build up in one buffer shared by every socket, so request() shows
                    // all that arrived.
                    m_request += socket->readAll();
                    // Replies only once the blank line ending the headers has arrived, so a
                    // request split across reads is answered once, when it is whole.
                    if (m_mode == Mode::Answer && m_request.contains("\r\n\r\n")) {
                        // Sends an HTTP/1.0 reply with the body's exact length, then disconnects,
                        // matching "Connection: close".
                        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                                      + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/MendoraVer.htm").arg(m_server.serverPort()); }
    QByteArray request() const { return m_request; }
    // Stops listening, so connections to the old url are refused; the "gone" case uses this.
    void stop() { m_server.close(); }
private:
    QTcpServer m_server;
    Mode m_mode;
    QByteArray m_body;
    QByteArray m_request;
};

// The real transfer, with the connection state scripted.
class LoopbackNetwork : public Network {
public:
    explicit LoopbackNetwork(Network* real) : m_real(real) {}
    // Always claims a connection, so the check reaches the real transfer instead of stopping at
    // the connected test that versionCheckFromReply shows giving Offline.
    bool isConnected() const override { return true; }
    void get(const QString& url, int timeoutMs, QObject* context, std::function<void(const HttpResult&)> done) override
    {
        m_real->get(url, timeoutMs, context, std::move(done));
    }
private:
    Network* m_real;
};

// Runs one online check against url with local version 3.73, waiting for the callback while events
// are processed.
VersionCheckResult RunCheck(const QString& url, int timeoutMs)
{
    QObject context;
    std::optional<VersionCheckResult> got;
    CheckOnlineVersion(url, QStringLiteral("3.73"), &context, [&](const VersionCheckResult& r) { got = r; }, timeoutMs);
    // Wrapped in a lambda because QTRY_VERIFY_WITH_TIMEOUT returns from the enclosing function on
    // failure, which needs a void function; RunCheck itself returns a value. It waits up to 20 s.
    [&]() { QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 20000); }();
    // With no callback, this falls back to Current with the text "no answer", which makes any
    // comparison of the text fail.
    return got.value_or(VersionCheckResult{VersionOutcome::Current, QStringLiteral("no answer")});
}

} // namespace

class TstHubCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- routing ----------------------------------------------------------------------------

    void routing_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<bool>("reasonsBefore");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("modal");
        using B = HubEditorButton;
        // Challan and deductee routes split at 2010-2011: 2009-2010 gets the older windows,
        // 2010-2011 the FVU3 ones; all are modal.
        QTest::newRow("challan 2009") << int(B::Challan) << "26Q" << "2009-2010" << false << kFrmChallanDetails << true;
        QTest::newRow("challan 2010") << int(B::Challan) << "26Q" << "2010-2011" << false << kFrmChallanDetailsFVU3 << true;
        QTest::newRow("deductee 2009") << int(B::Deductee) << "24Q" << "2009-2010" << false << kFrmTrans << true;
        QTest::newRow("deductee 2010") << int(B::Deductee) << "24Q" << "2010-2011" << false << kFrmTransFVU3 << true;
        // Salary details for 24Q open modeless, and the window changes by year: kFrmSalary up to
        // 2012-2013, kFrmSalary1314 from 2013-2014 to 2017-2018, kFrmSalary1819 from 2018-2019.
        QTest::newRow("salary 24Q 2012") << int(B::SalaryDetails) << "24Q" << "2012-2013" << false << kFrmSalary << false;
        QTest::newRow("salary 24Q 2013") << int(B::SalaryDetails) << "24Q" << "2013-2014" << false << kFrmSalary1314 << false;
        QTest::newRow("salary 24Q 2017") << int(B::SalaryDetails) << "24Q" << "2017-2018" << false << kFrmSalary1314 << false;
        QTest::newRow("salary 24Q 2018") << int(B::SalaryDetails) << "24Q" << "2018-2019" << false << kFrmSalary1819 << false;
        // For any form but 24Q, the salary button opens the PAN window modally, as reasons for
        // deduction.
        QTest::newRow("salary 26Q: reasons") << int(B::SalaryDetails) << "26Q" << "2018-2019" << false << kFrmPan << true;
        QTest::newRow("salary 27EQ: reasons") << int(B::SalaryDetails) << "27EQ" << "2011-2012" << false << kFrmPan << true;
        QTest::newRow("pan") << int(B::Pan) << "24Q" << "2018-2019" << true << kFrmPan << true;
        QTest::newRow("pan salary") << int(B::PanSalary) << "24Q" << "2018-2019" << false << kFrmPan << true;
        QTest::newRow("deductor") << int(B::Deductor) << "27Q" << "2005-2006" << false << kFrmDeductor << true;
    }
    void routing()
    {
        QFETCH(int, button);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(bool, reasonsBefore);
        QFETCH(QString, window);
        QFETCH(bool, modal);
        Session s;
        // The session gets the same form and year as the route is asked for, with the quarter
        // fixed at Q4.
        s.setIdentity(form, fy, QStringLiteral("Q4"));
        s.g_ReasonsMode = reasonsBefore;
        const EditorRoute r = RouteEditorButton(HubEditorButton(button), s, QStringLiteral("ABCD12345E"), form, fy);
        QCOMPARE(r.window, window);
        QCOMPARE(r.modal, modal);
    }

    void routingSetsTheEditorVariables()
    {
        Session s;
        s.setIdentity(QStringLiteral("26Q"), QStringLiteral("2019-2020"), QStringLiteral("Q2"));
        const QString tan = QStringLiteral("ABCD12345E");
        // The Deductor button stores the given TAN in the session for the editor.
        RouteEditorButton(HubEditorButton::Deductor, s, tan, s.g_FormNo, s.g_FYText);
        QCOMPARE(s.g_DeductorTan, tan);

        s.g_ReasonsMode = true;
        s.g_PanSalaryMode = true;
        // "PAN - Deduction" clears both the reasons and the PAN-salary modes.
        RouteEditorButton(HubEditorButton::Pan, s, tan, s.g_FormNo, s.g_FYText);
        QVERIFY(!s.g_ReasonsMode);
        QVERIFY(!s.g_PanSalaryMode);

        // PAN - Salary leaves the reasons mode as it is.
        RouteEditorButton(HubEditorButton::PanSalary, s, tan, s.g_FormNo, s.g_FYText);
        QVERIFY(s.g_PanSalaryMode);
        QVERIFY(!s.g_ReasonsMode);

        // A 26Q salary button sets the reasons mode again after "PAN - Deduction" cleared it.
        const EditorRoute r = RouteEditorButton(HubEditorButton::SalaryDetails, s, tan, s.g_FormNo, s.g_FYText);
        QVERIFY(s.g_ReasonsMode);
        QCOMPARE(r.window, kFrmPan);
    }

    void writerAndSalaryButtons()
    {
        // The writer window splits at 2010-2011, as the editor routes do.
        QCOMPARE(WriterWindowFor(QStringLiteral("2009-2010")), kFrmCreateFile);
        QCOMPARE(WriterWindowFor(QStringLiteral("2010-2011")), kFrmCreateFileFVU3);

        // A 24Q statement in Q4 enables both salary buttons under the caption "Salary Details".
        SalaryButtons q4 = SalaryButtonsFor(QStringLiteral("24Q"), QStringLiteral("Q4"));
        QVERIFY(q4.salaryEnabled && q4.panSalaryEnabled && !q4.reasonsMode);
        QCOMPARE(q4.salaryCaption, QStringLiteral("Salary Details"));
        SalaryButtons q2 = SalaryButtonsFor(QStringLiteral("24Q"), QStringLiteral("Q2"));
        QVERIFY(!q2.salaryEnabled && !q2.panSalaryEnabled && !q2.reasonsMode);
        QVERIFY(q2.salaryCaption.isEmpty());   // keeps the caption of the statement opened before
        // Any other form enables only the salary button, as reasons for deduction.
        SalaryButtons other = SalaryButtonsFor(QStringLiteral("27Q"), QStringLiteral("Q4"));
        QVERIFY(other.salaryEnabled && !other.panSalaryEnabled && other.reasonsMode);
        QCOMPARE(other.salaryCaption, QStringLiteral("Reasons For Deduction"));
    }

    // --- change counts ---------------------------------------------------------------------------

    void countsOfEachKind()
    {
        TestHome home;
        Session s;
        FixtureDb f(home, s, QStringLiteral("24Q"), QStringLiteral("2018-2019"), QStringLiteral("Q4"));
        EnsureSalaryTable(s);
        f.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("A")}});
        // Three challans with mode 'A' give "Added: 3"; the one with 'M' below gives "Modified:
        // 1".
        for (const char* p : {"1", "2", "3"})
            f.row(QStringLiteral("RChallan"), {{QStringLiteral("Period"), QString::fromLatin1(p)}, {QStringLiteral("vAvoMode"), QStringLiteral("A")}});
        f.row(QStringLiteral("RChallan"), {{QStringLiteral("Period"), QStringLiteral("4")}, {QStringLiteral("vAvoMode"), QStringLiteral("M")}});
        f.row(QStringLiteral("RTran"), {{QStringLiteral("DocNo"), 10}, {QStringLiteral("Mode"), QStringLiteral("A")}});
        // Three rows have mode 'U', so "Modified: 3"; the one that also carries SplSection 'A' is
        // counted again under LblDedReasonMod.
        f.row(QStringLiteral("RTran"), {{QStringLiteral("DocNo"), 11}, {QStringLiteral("Mode"), QStringLiteral("U")}, {QStringLiteral("SplSection"), QStringLiteral("A")}});
        f.row(QStringLiteral("RTran"), {{QStringLiteral("DocNo"), 12}, {QStringLiteral("Mode"), QStringLiteral("U")}});
        f.row(QStringLiteral("RTran"), {{QStringLiteral("DocNo"), 13}, {QStringLiteral("Mode"), QStringLiteral("U")}});
        f.row(QStringLiteral("RTran"), {{QStringLiteral("DocNo"), 14}, {QStringLiteral("Mode"), QStringLiteral("D")}});
        // Only the Tran row that has a PartyRef counts as a PAN change; the row without one is not
        // counted.
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 20}, {QStringLiteral("PartyRef"), QStringLiteral("ABCDE1234F")}});
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 21}});
        // Salary rows: two 'A' give "Added: 2", one 'D' gives "Deleted: 1", the row with a NewPan
        // gives lblPanSal "Modified: 1"; modes 'F' and '' fall under none of the labels checked.
        f.sql(QStringLiteral("INSERT INTO Salary (SalRecNo, Mode, NewPan) VALUES (1, 'A', NULL), (2, 'A', NULL), "
                             "(3, 'D', NULL), (4, NULL, 'ABCDE1234F'), (5, 'F', NULL), (6, '', NULL)"));

        const ChangeCountResult r = CountChanges(f.db());
        QVERIFY(r.complete);
        QVERIFY(r.changesMade);
        QCOMPARE(CountText(r, QStringLiteral("lblDeductor")), QString());   // no corrected deductor row
        QCOMPARE(CountText(r, QStringLiteral("lblChlnAdded")), QStringLiteral("Added: 3"));
        QCOMPARE(CountText(r, QStringLiteral("lblChlnMOd")), QStringLiteral("Modified: 1"));
        QCOMPARE(CountText(r, QStringLiteral("lblDedAdd")), QStringLiteral("Added: 1"));
        QCOMPARE(CountText(r, QStringLiteral("lblDedMod")), QStringLiteral("Modified: 3"));
        QCOMPARE(CountText(r, QStringLiteral("LblDedReasonMod")), QStringLiteral("Modified: 1"));
        QCOMPARE(CountText(r, QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));
        QCOMPARE(CountText(r, QStringLiteral("lblPanMod")), QStringLiteral("Modified: 1"));
        QCOMPARE(CountText(r, QStringLiteral("lblPanSal")), QStringLiteral("Modified: 1"));
        QCOMPARE(CountText(r, QStringLiteral("LblSalAdd")), QStringLiteral("Added: 2"));
        QCOMPARE(CountText(r, QStringLiteral("LblSalDel")), QStringLiteral("Deleted: 1"));

        f.row(QStringLiteral("RParameter"), {{QStringLiteral("Status"), QStringLiteral("A")}});
        // The deductor count shows "Modified" with no number once a corrected row exists.
        QCOMPARE(CountText(CountChanges(f.db()), QStringLiteral("lblDeductor")), QStringLiteral("Modified"));
    }

    void onlySalaryOrDeductorCorrectionsAreNoChanges()
    {
        TestHome home;
        Session s;
        FixtureDb f(home, s, QStringLiteral("24Q"), QStringLiteral("2018-2019"), QStringLiteral("Q4"));
        EnsureSalaryTable(s);
        f.row(QStringLiteral("RParameter"), {{QStringLiteral("Status"), QStringLiteral("A")}});
        // One added salary row that also has a NewPan, beside a corrected deductor row.
        f.sql(QStringLiteral("INSERT INTO Salary (SalRecNo, Mode, NewPan) VALUES (1, 'A', 'ABCDE1234F')"));
        const ChangeCountResult r = CountChanges(f.db());
        QVERIFY(r.complete);
        // These three counts are shown, yet changesMade stays false: salary and deductor
        // corrections alone do not count as changes.
        QVERIFY(!r.changesMade);
        QCOMPARE(r.counts.size(), 3);   // deductor, employee PAN, added salary row
    }

    void aMissingTableEndsTheCounting()
    {
        TestHome home;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q1"));
        // The fixture has no Salary table here, since EnsureSalaryTable is not called.
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 20}, {QStringLiteral("PartyRef"), QStringLiteral("ABCDE1234F")}});
        // No Salary table: the PAN count before it stands, the salary counts stay empty.
        ChangeCountResult r = CountChanges(f.db());
        // Counting stops at the missing table: complete is false, and only the PAN count made
        // before the failure is kept, still setting changesMade.
        QVERIFY(!r.complete);
        QVERIFY(r.changesMade);
        QCOMPARE(r.counts.size(), 1);
        QCOMPARE(CountText(r, QStringLiteral("lblPanMod")), QStringLiteral("Modified: 1"));

        s.g_WorkDb.close();
        // A closed database yields no counts and no changes.
        r = CountChanges(s.g_WorkDb);
        QVERIFY(r.counts.isEmpty());
        QVERIFY(!r.changesMade);
    }

    void deductorTypePrompt_data()
    {
        QTest::addColumn<QVariant>("filed");
        QTest::addColumn<QVariant>("corrected");   // invalid: no RParameter row
        QTest::addColumn<bool>("prompt");
        // Only an upper-case filed 'O' or 'C' asks; 'o', Null and 'A' do not.
        QTest::newRow("filed O") << QVariant(QStringLiteral("O")) << QVariant() << true;
        QTest::newRow("filed C") << QVariant(QStringLiteral("C")) << QVariant() << true;
        QTest::newRow("lower case o") << QVariant(QStringLiteral("o")) << QVariant() << false;
        QTest::newRow("filed Null") << QVariant(QMetaType::fromType<QString>()) << QVariant() << false;
        QTest::newRow("filed A") << QVariant(QStringLiteral("A")) << QVariant() << false;
        // A corrected RParameter row, when there is one, decides instead of the filed status, in
        // both directions.
        QTest::newRow("corrected to S") << QVariant(QStringLiteral("C")) << QVariant(QStringLiteral("S")) << false;
        QTest::newRow("corrected row C") << QVariant(QStringLiteral("A")) << QVariant(QStringLiteral("C")) << true;
        QTest::newRow("no deductor") << QVariant() << QVariant() << false;
    }
    void deductorTypePrompt()
    {
        QFETCH(QVariant, filed);
        QFETCH(QVariant, corrected);
        QFETCH(bool, prompt);
        TestHome home;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q1"));
        if (filed.isValid())
            f.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), filed}});
        if (corrected.isValid())
            f.row(QStringLiteral("RParameter"), {{QStringLiteral("Status"), corrected}});
        QCOMPARE(DeductorTypeNeedsChoice(f.db()), prompt);
    }

    // --- invalid-PAN list -----------------------------------------------------------------------

    void invalidPanReport()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q1"));
        f.row(QStringLiteral("VersionInfo"), {{QStringLiteral("OrgRRRNo"), QStringLiteral("123")}});
        // Three of the four rows have IsPanValid false (DocNo 1, 3 and 4), so the question below
        // counts 3; DocNo 3 has no name and DocNo 4 no PAN.
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 1}, {QStringLiteral("PartyName"), QStringLiteral("Ravi Kumar")},
                                        {QStringLiteral("Pan"), QStringLiteral("ABCDE1234F")}, {QStringLiteral("IsPanValid"), false}});
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 2}, {QStringLiteral("PartyName"), QStringLiteral("Valid One")},
                                        {QStringLiteral("Pan"), QStringLiteral("BBBBB1234B")}, {QStringLiteral("IsPanValid"), true}});
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 3}, {QStringLiteral("Pan"), QStringLiteral("CCCCC1234C")},
                                        {QStringLiteral("IsPanValid"), false}});
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 4}, {QStringLiteral("PartyName"), QStringLiteral("Zoë Shah")},
                                        {QStringLiteral("IsPanValid"), false}});
        const QString list = home.file(QStringLiteral("InValidPAN.xls"));

        // No: the question, and no file.
        fakes.messages.answer(MsgAnswer::No);
        // Answered No, the report only asks: there is exactly one question, no file and nothing
        // opened.
        ReportInvalidPans(f.db());
        QCOMPARE(fakes.messages.shown.size(), 1);
        const RecordedMessage q = fakes.messages.shown.first();
        QCOMPARE(q.text, QStringLiteral("3 PAN's not found in Income Tax Database. Do you want to see the list of such records ?"));
        QCOMPARE(q.title, QStringLiteral("Mendora"));
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QVERIFY(!QFile::exists(list));
        QVERIFY(fakes.desktop.opened.isEmpty());

        // Yes, twice: the list is rewritten, not appended to, and opened.
        for (int run = 0; run < 2; ++run) {
            fakes.messages.answer(MsgAnswer::Yes);
            ReportInvalidPans(f.db());
        }
        QFile file(list);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The list is tab-separated with CRLF line ends and a header line; a missing name or PAN
        // leaves its field empty, and ë is written as the single byte 0xEB, one byte per
        // character, not UTF-8.
        QCOMPARE(file.readAll(), QByteArray("PartyName\tPAN\r\nRavi Kumar\tABCDE1234F\r\n\tCCCCC1234C\r\nZo\xeb Shah\t\r\n"));
        QCOMPARE(fakes.desktop.opened, QStringList({list, list}));
    }

    // A list that is a link to a file elsewhere stays a link: the file it leads to gets the new
    // list whole, and nothing is left beside either.
    void invalidPanListThroughALink()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q1"));
        f.row(QStringLiteral("VersionInfo"), {{QStringLiteral("OrgRRRNo"), QStringLiteral("123")}});
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 1}, {QStringLiteral("PartyName"), QStringLiteral("Ravi Kumar")},
                                        {QStringLiteral("Pan"), QStringLiteral("ABCDE1234F")}, {QStringLiteral("IsPanValid"), false}});
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("lists"))));
        // The earlier target is longer than the new list, so any leftover tail would show in the
        // comparison below.
        const QString target = home.writeFile(QStringLiteral("lists/pans.xls"), "an earlier, longer list of PANs\r\n\r\n\r\n");
        const QString list = home.file(QStringLiteral("InValidPAN.xls"));
        // InValidPAN.xls in the home is a symbolic link to the target in lists/.
        QVERIFY(QFile::link(target, list));
        fakes.messages.answer(MsgAnswer::Yes);
        ReportInvalidPans(f.db());
        QVERIFY(QFileInfo(list).isSymLink());
        QCOMPARE(QFileInfo(list).symLinkTarget(), target);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("PartyName\tPAN\r\nRavi Kumar\tABCDE1234F\r\n"));
        // Only pans.xls remains in lists/: no temporary file is left beside the target.
        QCOMPARE(QDir(home.file(QStringLiteral("lists"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pans.xls")});
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("InValidPAN*")}, QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("InValidPAN.xls")});
        // What is opened is the link's path, not the target's.
        QCOMPARE(fakes.desktop.opened, QStringList{list});
    }

    // A list the disk does not take on the hub's opening road: the earlier list stays byte for
    // byte with nothing half-written beside it, nothing is opened, and the user is told why,
    // naming the folder of the file written (behind a link, where the link leads).
    void invalidPanListRefused_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("why");
        // %1 is the folder holding the written file, %2 the sentence saying the earlier list was
        // kept; both are filled in at the comparison below.
        const QString full = "the disk that holds the folder %1 is full.\n%2 Make room on that disk, then try again.";
        const QString readOnly = "the folder %1 is read-only, or you have no permission to write there.\n%2 Make it"
                                 " writable, then try again.";
        // Each refusal is tried on the plain file and through a link, with errno ENOSPC (full
        // disk) or EROFS (read-only).
        QTest::newRow("disk full half-way") << int(ENOSPC) << false << false << full;
        QTest::newRow("read-only folder") << int(EROFS) << true << false << readOnly;
        QTest::newRow("a link into a full disk") << int(ENOSPC) << false << true << full;
        QTest::newRow("a link into a read-only folder") << int(EROFS) << true << true << readOnly;
    }
    void invalidPanListRefused()
    {
        QFETCH(int, error);
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, throughLink);
        QFETCH(QString, why);
        InvalidPanStatement st(3);
        TestHome& home = st.home;
        FakeServices& fakes = st.fakes;
        FixtureDb& f = st.f;
        const QByteArray earlier("PartyName\tPAN\r\nAn earlier list\t\r\n");
        const QString list = home.file(QStringLiteral("InValidPAN.xls"));
        // The folder the message must name: where the link leads when there is one, otherwise the
        // home itself.
        const QString folder = throughLink ? home.file(QStringLiteral("elsewhere")) : home.path();
        if (throughLink) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::link(home.writeFile(QStringLiteral("elsewhere/pans.xls"), earlier), list));
        } else {
            home.writeFile(QStringLiteral("InValidPAN.xls"), earlier);
        }
        {
            RefusingFiles refusing(20, false, error);
            if (readOnlyFolder)
                refusing.refuseNewFilesIn(folder);
            fakes.messages.answer(MsgAnswer::Yes);
            ReportInvalidPans(f.db());
            // At least one refusal must have happened, so the failure path really ran.
            QVERIFY(refusing.refusals() > 0);
        }
        QFile file(list);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The earlier list is still there, byte for byte, at the path it was read from.
        QCOMPARE(file.readAll(), earlier);
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("InValidPAN*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("InValidPAN.xls")});
        QVERIFY(fakes.desktop.opened.isEmpty());
        // Two messages: the Yes/No question, then the warning explaining the failure.
        QCOMPARE(fakes.messages.shown.size(), 2);
        const RecordedMessage said = fakes.messages.shown.at(1);
        // No file with ".part" in its name is left in the folder that was written to.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part")), QStringList());
        // Both paths appear with the platform's native separators.
        QCOMPARE(said.text, QStringLiteral("The list %1 was not written: ").arg(QDir::toNativeSeparators(list))
                                + why.arg(QDir::toNativeSeparators(folder),
                                          QStringLiteral("The earlier list was kept as it was, and nothing else was changed.")));
        QCOMPARE(said.title, QStringLiteral("Mendora"));
        QCOMPARE(said.icon, MsgIcon::Warning);
    }

    // A disk that failed to record the new list in its folder: said as in place, not as the earlier
    // list kept, and not opened.
    void invalidPanListNotRecordedSaid()
    {
        InvalidPanStatement st(1);
        const QString list = st.home.writeFile(QStringLiteral("InValidPAN.xls"), "an earlier list");
        {
            // Refuses only folder syncs, with EIO, and exactly one such refusal is expected: the
            // sync of the list's folder.
            RefusingFiles refusing(qint64(1) << 40, false, EIO);
            refusing.refuseFolderSyncs();
            st.fakes.messages.answer(MsgAnswer::Yes);
            ReportInvalidPans(st.f.db());
            QCOMPARE(refusing.refusals(), 1);
        }
        QVERIFY(st.fakes.desktop.opened.isEmpty());
        QCOMPARE(st.fakes.messages.shown.size(), 2);
        // The text must match NotRecordedSaid for this list and folder, not the "earlier list
        // kept" wording of the refused cases.
        QCOMPARE(st.fakes.messages.shown.at(1).text, NotRecordedSaid(list, st.home.path(), true));
    }

    void invalidPanReportNotOffered_data()
    {
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<bool>("versionRow");
        QTest::addColumn<bool>("invalidRow");
        // Not offered when a close has already stamped CorrectionsMadeDate, when no VersionInfo
        // row exists, or when no PAN is marked invalid.
        QTest::newRow("stamped by a close") << true << true << true;
        QTest::newRow("no VersionInfo row") << false << false << true;
        QTest::newRow("every PAN found") << false << true << false;
    }
    void invalidPanReportNotOffered()
    {
        QFETCH(bool, stamped);
        QFETCH(bool, versionRow);
        QFETCH(bool, invalidRow);
        TestHome home;
        FakeServices fakes;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q1"));
        if (versionRow)
            f.row(QStringLiteral("VersionInfo"),
                  {{QStringLiteral("CorrectionsMadeDate"), stamped ? QVariant(QDate(2024, 5, 1)) : QVariant()}});
        f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 1}, {QStringLiteral("PartyName"), QStringLiteral("A")},
                                        {QStringLiteral("IsPanValid"), !invalidRow}});
        // In all three cases, nothing is asked and no list file appears.
        ReportInvalidPans(f.db());
        QVERIFY(fakes.messages.shown.isEmpty());
        QVERIFY(!QFile::exists(home.file(QStringLiteral("InValidPAN.xls"))));
    }

    // --- version page -----------------------------------------------------------------------------

    void htmlToText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // A dot becomes a blank, so "3.74" reads as "3 74".
        QTest::newRow("bare number") << "3.74" << "3 74";
        // The title inside head is dropped with its tags, so the 9.99 there never reaches the
        // text.
        QTest::newRow("full page")
            << "<html><head><title>Version 9.99</title></head>\r\n<BODY bgcolor=\"#fff\"><p align=center>3.74</p></Body>\r\n</html>"
            << "3 74";
        QTest::newRow("head without body") << "<head><title>9.99</title></head>3.74" << "3 74";
        QTest::newRow("character references") << "&#51;&#46;&#55;" << "3 7";
        QTest::newRow("letter reference") << "&#65;&#98;c" << "A b c";   // the ";" after each reference stays for the clean-up
        QTest::newRow("reference above the code page") << "x&#300;y" << "x y";
        QTest::newRow("negative reference") << "a&#-5;b" << "a b";
        // A reference cut off at the end of the page leaves nothing behind.
        QTest::newRow("reference at the end") << "3&#" << "3";
        QTest::newRow("reference without digits") << "&#ab9" << "b9";
        QTest::newRow("accented reference blanked") << "caf&#233;s" << "caf s";
        // An unclosed '<' stops tag removal: from there on the tags' letters stay as words,
        // separated by blanks.
        QTest::newRow("unclosed tag stops removal") << "x<b>y<z" << "x b y z";
        // A script is dropped with its content, even tags inside it; an unclosed script (next row)
        // is not, so its content stays.
        QTest::newRow("script") << "1<SCRIPT>var v='<b>9</b>';</script>2" << "1 2";
        QTest::newRow("unclosed script") << "1<script>9" << "1 9";
        QTest::newRow("comment") << "a<!-- 9.99 -->b" << "a b";
        // Apostrophes are removed without a blank, so "it's" becomes one word.
        QTest::newRow("apostrophes removed") << "it's" << "its";
        // Runs of punctuation and white space become one blank, and blanks at both ends are
        // trimmed.
        QTest::newRow("punctuation and blanks") << "  3.74 ;\t-- ok!  " << "3 74 ok";
    }
    void htmlToText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        // HtmlToText works in place on the string it is given.
        HtmlToText(html);
        QCOMPARE(html, text);
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        // The notice shown for an old version; the page's version is appended to it.
        const QString old = QStringLiteral(" You are using Old Version ! \r\n   Please download ");
        QTest::newRow("newer") << "3.74" << int(VersionOutcome::OldVersion) << old + "3.74";
        QTest::newRow("same") << "3.73" << int(VersionOutcome::Current) << "";
        // 3.5 is compared as a number with 3.73 and is less, so it is not newer.
        QTest::newRow("3.5 is less") << "3.5" << int(VersionOutcome::Current) << "";
        // Words before the number leave it unread: "Version 3.74" counts as current.
        QTest::newRow("words first") << "Version 3.74" << int(VersionOutcome::Current) << "";
        QTest::newRow("full page") << "<html><head><title>v</title></head><body><b>3.74</b></body></html>"
                                   << int(VersionOutcome::OldVersion) << old + "3.74";
        QTest::newRow("references") << "&#51;&#46;&#55;" << int(VersionOutcome::Current) << "";
        QTest::newRow("unclosed tag") << "x<b>y<z" << int(VersionOutcome::Current) << "";
        // An empty page reports nothing.
        QTest::newRow("empty page") << "" << int(VersionOutcome::Current) << "";
    }
    void versionComparison()
    {
        QFETCH(QString, page);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        const VersionCheckResult r = CompareWithVersionPage(QStringLiteral("3.73"), page);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.text, text);
    }

    void versionCheckFromReply()
    {
        FakeServices fakes;
        HttpResult timedOut;
        timedOut.timedOut = true;
        // A time-out gives the retry hint, never an old version.
        VersionCheckResult r = VersionCheckFromReply(timedOut, QStringLiteral("3.73"));
        QCOMPARE(r.outcome, VersionOutcome::RetryHint);
        QCOMPARE(r.text, QStringLiteral("\r\nPlease try again!"));

        HttpResult refused;
        refused.error = QStringLiteral("Connection refused");
        // A refused connection gives Current, so nothing is said.
        QCOMPARE(VersionCheckFromReply(refused, QStringLiteral("3.73")).outcome, VersionOutcome::Current);

        HttpResult answered;
        answered.ok = true;
        answered.status = 200;
        answered.body = "3.74";
        QCOMPARE(VersionCheckFromReply(answered, QStringLiteral("3.73")).outcome, VersionOutcome::OldVersion);
        // With the fake network set to disconnected, even a good reply gives Offline and its
        // message: the connection state is consulted before the body.
        fakes.network.connected = false;
        r = VersionCheckFromReply(answered, QStringLiteral("3.73"));
        QCOMPARE(r.outcome, VersionOutcome::Offline);
        QCOMPARE(r.text, QStringLiteral("Unable to connect to Internet"));
    }

    void noAddressMeansNothingToTell()
    {
        FakeServices fakes;
        QObject context;
        bool called = false;
        VersionCheckResult got{VersionOutcome::OldVersion, QStringLiteral("x")};
        // Waits with QTRY_VERIFY, so the callback may come after CheckOnlineVersion returns; the
        // result is Current, with no request sent.
        CheckOnlineVersion(VersionPageAddress().value(), QStringLiteral("3.73"), &context, [&](const VersionCheckResult& r) {
            called = true;
            got = r;
        });
        QTRY_VERIFY(called);
        QCOMPARE(got.outcome, VersionOutcome::Current);
        QVERIFY(fakes.network.requested.isEmpty());
    }

    // --- checks before writing -------------------------------------------------------------------

    void checksBeforeWriting_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("prn");
        // 99 stands for an empty date box and -99 for text that is not a date; other values are
        // days from the fake clock's today.
        QTest::addColumn<int>("dateDays");      // days from today; 99: empty box, -99: not a date
        QTest::addColumn<bool>("changesMade");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("status");    // g_DeductorStatus
        QTest::addColumn<QString>("revStatus"); // g_RevDeductorStatus
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("messages");   // "text|title|icon"
        using W = WritingCheck;
        const QStringList none;
        // An added nil challan and an added normal challan in period 5, and a book-entry challan
        // in period 1.
        const QString addedNil = QStringLiteral("INSERT INTO RChallan (Period, vAvoMode, NilChln) VALUES ('5', 'A', 'Y')");
        const QString added = QStringLiteral("INSERT INTO RChallan (Period, vAvoMode, NilChln) VALUES ('5', 'A', 'N')");
        const QString bookEntry = QStringLiteral("INSERT INTO RChallan (Period, vAvoMode, PAIDBY) VALUES ('1', 'M', 'Y')");
        // An empty PRN is the first check: it wins even though the date is empty and other rows
        // would also fail.
        QTest::newRow("empty PRN first") << "2023-2024" << "" << 99 << true << false << "C" << "G" << QStringList{addedNil}
                                         << int(W::FocusPrn) << QStringList{"PRN No cannot be Empty|Tallisk|2"};
        QTest::newRow("empty date") << "2023-2024" << "1" << 99 << false << false << "A" << "A" << none << int(W::FocusDate)
                                    << QStringList{"File Creation date cannot be empty|Tallisk|2"};
        QTest::newRow("not a date") << "2023-2024" << "1" << -99 << false << false << "A" << "A" << none << int(W::FocusDate)
                                    << QStringList{"Invalid Date|Tallisk|2"};
        // A date after today is invalid; today itself passes.
        QTest::newRow("tomorrow") << "2023-2024" << "1" << 1 << false << false << "A" << "A" << none << int(W::FocusDate)
                                  << QStringList{"Invalid Date|Tallisk|2"};
        QTest::newRow("today passes") << "2023-2024" << "1" << 0 << false << false << "A" << "A" << none << int(W::Proceed)
                                      << QStringList{};
        // A challan whose book entry is blank gives only a notice (icon 1) and proceeds.
        QTest::newRow("blank book entry is a notice")
            << "2023-2024" << "1" << -3 << false << false << "A" << "A"
            << QStringList{QStringLiteral("UPDATE Challan SET PAIDBY=NULL")} << int(W::Proceed)
            << QStringList{"Challans where book entry is blank are being treated as challans paid through bank.|Tallisk|1"};
        // From 2013-2014, a book-entry challan needs an AIN; before that year (the next row) it
        // does not, and an AIN in the corrected deductor row satisfies it.
        QTest::newRow("AIN from 2013") << "2013-2014" << "1" << 0 << false << false << "A" << "A" << QStringList{bookEntry}
                                       << int(W::Stop) << QStringList{"Please update AIN number.|vAvo|2"};
        QTest::newRow("no AIN before 2013") << "2012-2013" << "1" << 0 << false << false << "A" << "A" << QStringList{bookEntry}
                                            << int(W::Proceed) << QStringList{};
        QTest::newRow("AIN in the corrected deductor")
            << "2013-2014" << "1" << 0 << false << false << "A" << "A"
            << QStringList{bookEntry, QStringLiteral("INSERT INTO RParameter (Status, TANRegNo, AINNo) VALUES ('A', 'ABCDE1234F', '1234567')")}
            << int(W::Proceed) << QStringList{};
        // An added nil challan needs a transaction row in its period, but only when changes were
        // made; a row in period 5 (two rows below) satisfies it.
        QTest::newRow("nil challan without rows")
            << "2011-2012" << "1" << 0 << true << false << "A" << "S" << QStringList{addedNil} << int(W::Stop)
            << QStringList{"Nil challan(s)/transfer voucher(s) the Transaction is mandatory.|vAvo|2"};
        QTest::newRow("nil challan skipped before any count")
            << "2011-2012" << "1" << 0 << false << false << "A" << "S" << QStringList{addedNil} << int(W::Proceed) << QStringList{};
        QTest::newRow("nil challan with a row")
            << "2011-2012" << "1" << 0 << true << false << "A" << "S"
            << QStringList{addedNil, QStringLiteral("INSERT INTO RTran (Period, DocNo, Mode) VALUES ('5', 9, 'A')")}
            << int(W::Proceed) << QStringList{};
        // A filed and corrected type of "C" asks for a new deductor type; with cancellation, type
        // "O" proceeds without asking.
        QTest::newRow("old deductor type") << "2023-2024" << "1" << 0 << false << false << "C" << "C" << none
                                           << int(W::ChooseDeductorType)
                                           << QStringList{"Please select new deductor type before proceeding|Tallisk|0"};
        QTest::newRow("old type with cancellation") << "2023-2024" << "1" << 0 << false << true << "O" << "O" << none
                                                    << int(W::Proceed) << QStringList{};
        // The responsible person's PAN in Parameter must be present and ten characters long: nine
        // or Null stops.
        QTest::newRow("responsible PAN of 9")
            << "2023-2024" << "1" << 0 << false << false << "A" << "A"
            << QStringList{QStringLiteral("UPDATE Parameter SET TANRegNo='ABCDE1234'")} << int(W::Stop)
            << QStringList{"Please enter Responsible Person PAN number in Deductor|Tallisk|2"};
        QTest::newRow("responsible PAN missing")
            << "2023-2024" << "1" << 0 << false << false << "A" << "A"
            << QStringList{QStringLiteral("UPDATE Parameter SET TANRegNo=NULL")} << int(W::Stop)
            << QStringList{"Please enter Responsible Person PAN number in Deductor|Tallisk|2"};
        // Adding a normal challan passes only for revised status 'S' before 2013-2014; from
        // 2013-2014, or with status 'G', it stops.
        QTest::newRow("added challan S 2011") << "2011-2012" << "1" << 0 << false << false << "A" << "S" << QStringList{added}
                                              << int(W::Proceed) << QStringList{};
        QTest::newRow("added challan S 2013") << "2013-2014" << "1" << 0 << false << false << "A" << "S" << QStringList{added}
                                              << int(W::Stop)
                                              << QStringList{"Addition of new Challans in Correction Statement(s) has been discontinued.|Tallisk|3"};
        QTest::newRow("added challan G 2011") << "2011-2012" << "1" << 0 << false << false << "A" << "G" << QStringList{added}
                                              << int(W::Stop)
                                              << QStringList{"Addition of new Challans in Correction Statement(s) has been discontinued.|Tallisk|3"};
    }
    void checksBeforeWriting()
    {
        QFETCH(QString, fy);
        QFETCH(QString, prn);
        QFETCH(int, dateDays);
        QFETCH(bool, changesMade);
        QFETCH(bool, cancel);
        QFETCH(QString, status);
        QFETCH(QString, revStatus);
        QFETCH(QStringList, sql);
        QFETCH(int, outcome);
        QFETCH(QStringList, messages);
        TestHome home;
        FakeServices fakes;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), fy, QStringLiteral("Q1"));
        // By default the deductor row has a ten-character responsible PAN, so only rows that
        // change it trip that check.
        f.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), status}, {QStringLiteral("TANRegNo"), QStringLiteral("ABCDE1234F")}});
        // A filed challan whose book entry is 'N', so the blank-book-entry notice shows only after
        // a row empties PAIDBY.
        f.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("PAIDBY"), QStringLiteral("N")}});
        for (const QString& statement : sql)
            f.sql(statement);
        s.g_DeductorStatus = status;
        s.g_RevDeductorStatus = revStatus;

        WritingInputs in;
        in.rrrNo = prn;
        in.prevRrrNo = QStringLiteral("222");
        in.tan = QStringLiteral("ABCD12345E");
        in.fyText = fy;
        in.dateEmpty = dateDays == 99;
        // Both the empty box (99) and the non-date (-99) pass an invalid QDate; dateEmpty tells
        // them apart.
        in.date = dateDays == 99 || dateDays == -99 ? QDate() : fakes.clock.today().addDays(dateDays);
        in.cancel = cancel;
        in.changesMade = changesMade;
        QCOMPARE(int(CheckBeforeWriting(s, in)), outcome);

        QStringList shown;
        for (const RecordedMessage& m : fakes.messages.shown)
            shown.append(m.text + QLatin1Char('|') + m.title + QLatin1Char('|') + QString::number(int(m.icon)));
        QCOMPARE(shown, messages);
        // The cancel flag reaches the session only when the checks proceed.
        QCOMPARE(s.g_CancelStatement, cancel && outcome == int(WritingCheck::Proceed));
        // Only after a pass are the PRNs and the creation date copied into the session.
        if (outcome == int(WritingCheck::Proceed)) {
            QCOMPARE(s.g_RRRNo, prn);
            QCOMPARE(s.g_PrevRRRNo, QStringLiteral("222"));
            QCOMPARE(s.g_FileCreationDate, in.date);
        }
        // Asking for the deductor type also hands the TAN over to the deductor editor.
        if (outcome == int(WritingCheck::ChooseDeductorType))
            QCOMPARE(s.g_DeductorTan, QStringLiteral("ABCD12345E"));
    }

    void versionCheckAgainstLocalServer()
    {
        // Uses the real services, keeping their network for LoopbackNetwork to wrap.
        installCoreServices();
        Network* real = services().network;
        FakeServices fakes;
        LoopbackNetwork network(real);
        // Set after FakeServices is built, so the check goes through the wrapper over the real
        // transfer.
        services().network = &network;

        PageServer answering(PageServer::Mode::Answer, "<html><head><title>Mendora</title></head><body>3.74</body></html>");
        VersionCheckResult r = RunCheck(answering.url(), 10000);
        QCOMPARE(r.outcome, VersionOutcome::OldVersion);
        QCOMPARE(r.text, QStringLiteral(" You are using Old Version ! \r\n   Please download 3.74"));
        // The request line asks for the page's path with GET.
        QVERIFY(answering.request().startsWith("GET /MendoraVer.htm "));

        // Past the time-out: the retry hint, never an old version.
        PageServer silent(PageServer::Mode::Silent);
        // A 300 ms time-out against a server that never replies gives the retry hint.
        r = RunCheck(silent.url(), 300);
        QCOMPARE(r.outcome, VersionOutcome::RetryHint);
        QCOMPARE(r.text, QStringLiteral("\r\nPlease try again!"));

        // Refused: nothing to tell.
        PageServer gone(PageServer::Mode::Answer, "3.74");
        const QString goneUrl = gone.url();
        // The server is stopped before the check, so the connection is refused and nothing is
        // said.
        gone.stop();
        r = RunCheck(goneUrl, 10000);
        QCOMPARE(r.outcome, VersionOutcome::Current);
        QVERIFY(r.text.isEmpty());
    }

    // --- opening steps --------------------------------------------------------------------

    // The file chosen has 111 and 222 on line 2 and was created on 01012024.
    void newerDownload_data()
    {
        // Either empty (no VersionInfo row) or three values in this order, where null means a Null
        // column.
        QTest::addColumn<QVariantList>("stored");   // OrgRRRNo, PrevRRRNo, DateCreation; empty: no row
        QTest::addColumn<QStringList>("line2");     // line 2's PRNs kept at the import; empty: none kept
        QTest::addColumn<bool>("newer");
        const QVariant null;
        const QStringList none;
        QTest::newRow("no row") << QVariantList() << none << false;
        QTest::newRow("same") << QVariantList{QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("01012024")} << none << false;
        QTest::newRow("other PRN") << QVariantList{QStringLiteral("110"), QStringLiteral("222"), QStringLiteral("01012024")} << none << true;
        // A different previous PRN is newer even with no date stored.
        QTest::newRow("other previous PRN") << QVariantList{QStringLiteral("111"), QStringLiteral("200"), null} << none << true;
        // Dates are compared without their surrounding blanks: " 02012024 " differs, " 01012024 "
        // (next row) matches.
        QTest::newRow("other date") << QVariantList{null, null, QStringLiteral(" 02012024 ")} << none << true;
        QTest::newRow("date with blanks") << QVariantList{null, null, QStringLiteral(" 01012024 ")} << none << false;
        // Nothing stored at all never counts as newer.
        QTest::newRow("nothing stored") << QVariantList{null, null, null} << none << false;
        // A later batch header's PRNs stored: line 2 is compared with line 2.
        const QVariantList lastBatch{QStringLiteral("333"), QStringLiteral("444"), QStringLiteral("01012024")};
        QTest::newRow("same line 2") << lastBatch << QStringList{"111", "222"} << false;
        QTest::newRow("other line 2 PRN") << lastBatch << QStringList{"110", "222"} << true;
        QTest::newRow("other line 2 previous PRN") << lastBatch << QStringList{"111", "200"} << true;
        // With OrgRRRNo stored as Null, even different line-2 PRNs do not make the download newer.
        QTest::newRow("stored Null, other line 2") << QVariantList{null, null, QStringLiteral("01012024")}
                                                   << QStringList{"110", "200"} << false;
    }
    void newerDownload()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QStringList, line2);
        QFETCH(bool, newer);
        TestHome home;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        if (!stored.isEmpty())
            f.row(QStringLiteral("VersionInfo"), {{QStringLiteral("OrgRRRNo"), stored[0]},
                                                  {QStringLiteral("PrevRRRNo"), stored[1]},
                                                  {QStringLiteral("DateCreation"), stored[2]}});
        if (!line2.isEmpty())
            StoreFirstBatchPrns(f.db(), line2[0], line2[1]);
        // The chosen file always carries PRN 111, previous PRN 222 and creation date 01012024.
        QCOMPARE(IsNewerDownload(f.db(), QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("01012024")), newer);
    }

    void deductorStatusAndCorrectionDates()
    {
        TestHome home;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        s.g_DeductorStatus = QStringLiteral("A");
        LoadDeductorStatus(s, true);   // no deductor rows: the filed letter stays, the corrected follows it
        QCOMPARE(s.g_DeductorStatus, QStringLiteral("A"));
        QCOMPARE(s.g_RevDeductorStatus, QStringLiteral("A"));
        // With a filed row and no corrected row, the corrected status follows the filed letter.
        f.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("K")}});
        LoadDeductorStatus(s, true);
        QCOMPARE(s.g_RevDeductorStatus, QStringLiteral("K"));
        // A corrected row sets the corrected status alone; the filed status now comes from
        // Parameter.
        f.row(QStringLiteral("RParameter"), {{QStringLiteral("Status"), QStringLiteral("M")}});
        LoadDeductorStatus(s, true);
        QCOMPARE(s.g_DeductorStatus, QStringLiteral("K"));
        QCOMPARE(s.g_RevDeductorStatus, QStringLiteral("M"));
        LoadDeductorStatus(s, false);   // the corrections were dropped
        QCOMPARE(s.g_RevDeductorStatus, QString());

        // No VersionInfo row means no correction dates are found.
        QVERIFY(!ReadCorrectionDates(f.db()).found);
        f.row(QStringLiteral("VersionInfo"), {{QStringLiteral("CorrectionsMadeDate"), QDate(2024, 1, 5)}});
        const CorrectionDates d = ReadCorrectionDates(f.db());
        QVERIFY(d.found);
        QCOMPARE(d.correctionsMade, QDate(2024, 1, 5));
        // A row with only CorrectionsMadeDate counts as found, with the file creation date left
        // invalid.
        QVERIFY(!d.fileCreated.isValid());
    }
};

// Runs without a GUI application object, since none of these tests opens a window.
QTEST_GUILESS_MAIN(TstHubCore)
#include "tst_hubcore.moc"
