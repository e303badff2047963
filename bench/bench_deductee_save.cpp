// Times the deductee editors' save: 1,000 corrections stored one by one, each in a transaction of
// its own as the editor stores it, on a 26Q statement of 200,000 filed rows in ten challans: in
// each ten, six modifications, two added deductees, one modification of an added deductee and one
// deletion. Reports the time per save; pair it against another build to compare.
//   bench_deductee_save [saves [filed]]
#include "BenchSupport.h"
#include "deductee/DeducteeSave.h"
#include "platform/Database.h"
#include "session/Session.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

using namespace mendora;
using namespace mendora::bench;
using namespace mendora::test;

namespace {

constexpr int kChallans = 10;

DeducteeScreenValues Values(int k)
{
    DeducteeScreenValues in;
    in.challan = QString::number(1 + k % kChallans);
    in.rCode = QStringLiteral("1");
    in.rName = QStringLiteral("Corrected party %1").arg(k);
    in.rPan = QStringLiteral("abcpe%1k").arg(k % 10000, 4, 10, QLatin1Char('0'));
    in.rGross = QString::number(2000 + k);
    in.rTds = QStringLiteral("200");
    in.rSurcharge = QStringLiteral("0");
    in.rCess = QStringLiteral("8");
    in.total = QStringLiteral("208");
    in.rPaid = QStringLiteral("208");
    in.rRate = QStringLiteral("10");
    in.rSection = QStringLiteral("94C");
    in.rPayDate = DateEntry::of(QDate(2023, 5, 1 + k % 28));
    in.rDedDate = DateEntry::of(QDate(2023, 5, 1 + k % 28));
    return in;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int saves = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int filed = argc > 2 ? std::atoi(argv[2]) : 200000;
    FakeServices services;
    TestHome home;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
    Database& db = fx.db();
    FillDeducteeStatement(db, filed, kChallans);
    const DeducteeIdentity id = session.period();

    QElapsedTimer t;
    t.start();
    const qint64 cpu = CpuMs();
    QList<SavedCorrection> added;
    for (int k = 0; k < saves; ++k) {
        DeducteeScreenValues in = Values(k);
        const int kind = k % 10;
        const qint64 serial = 1 + (k / kChallans) % (filed / kChallans);
        const QString docNo = QString::number((serial - 1) * kChallans + 1 + k % kChallans);
        if (kind == 6 || kind == 7) {
            in.addMode = true;
            added.append(SaveDeducteeCorrection(db, id, in));
        } else if (kind == 8 && !added.isEmpty()) {
            in.ddSrNo = QString::number(added.last().ddSrNo);
            in.docNo = added.last().docNo;
            in.challan = QString::number(1 + (k - 1) % kChallans);
            SaveDeducteeCorrection(db, id, in);
        } else if (kind == 9) {
            DeleteDeductee(db, id, in.challan, serial, docNo, std::nullopt);
        } else {
            in.ddSrNo = QString::number(serial);
            in.docNo = docNo;
            SaveDeducteeCorrection(db, id, in);
        }
    }
    const qint64 ms = t.elapsed();
    const qint64 cpuMs = CpuMs() - cpu;
    std::printf("%d saves on a statement of %d filed rows: %lld ms (%.3f ms a save), CPU %lld ms; %lld correction rows\n",
                saves, filed, static_cast<long long>(ms), double(ms) / std::max(saves, 1), static_cast<long long>(cpuMs),
                static_cast<long long>(db.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toLongLong()));
    return 0;
}
