// Times the deductee editors' save: 1,000 corrections stored one by one, each in a transaction of
// its own as the editor stores it, on a 26Q statement of 200,000 filed rows in ten challans: in
// each ten, six modifications, two added deductees, one modification of an added deductee and one
// deletion. Reports the time per save; pair it against another build to compare.
//   bench_deductee_save [saves [filed]]
// With "adds", only added deductees, each saved as the editor saves it, in one statement of `filed`
// rows; the adds from `from` to `from + window` run inside MeasuredAdds, which callgrind can be
// told to count alone (--toggle-collect='*MeasuredAdds*'):
//   bench_deductee_save adds [adds [filed [from [window [unbucketed]]]]]
// ("unbucketed": the party buckets dropped first, as the import leaves a statement, to pair their share of an add's cost.)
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
#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// A 26Q statement of `filed` rows in kChallans challans, recorded as the import records it.
struct FiledStatement {
    FakeServices services;
    TestHome home;
    Session session;
    FixtureDb fx{home, session, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1")};
    DeducteeIdentity id;
    explicit FiledStatement(int filed)
    {
        FillDeducteeStatement(fx.db(), filed, kChallans);
        id = session.period();
    }
};

DeducteeScreenValues Added(int k)
{
    DeducteeScreenValues in = Values(k);
    in.addMode = true;
    return in;
}

// Each add numbered by the record of line numbers, which the adds before it keep current.
[[gnu::noinline]] void Adds(Database& db, const DeducteeIdentity& id, int from, int to)
{
    for (int k = from; k < to; ++k)
        SaveDeducteeCorrection(db, id, Added(k));
}

// The adds callgrind counts: those made inside it.
[[gnu::noinline]] void MeasuredAdds(Database& db, const DeducteeIdentity& id, int from, int to) { Adds(db, id, from, to); }

int RunAdds(int argc, char** argv)
{
    const int adds = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int filed = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int from = std::clamp(argc > 4 ? std::atoi(argv[4]) : 0, 0, adds);
    const int window = std::clamp(argc > 5 ? std::atoi(argv[5]) : 1000, 0, adds - from);
    FiledStatement statement(filed);
    Database& db = statement.fx.db();
    const DeducteeIdentity& id = statement.id;
    if (argc > 6 && std::strcmp(argv[6], "unbucketed") == 0)
        ForgetPartyBuckets(db);
    Adds(db, id, 0, from);
    const qint64 cpu = CpuMs();
    MeasuredAdds(db, id, from, from + window);
    const qint64 cpuMs = CpuMs() - cpu;
    Adds(db, id, from + window, adds);
    std::printf("%d adds on a statement of %d filed rows; adds %d to %d: CPU %lld ms (%.3f ms an add); next line number %s\n",
                adds, filed, from + 1, from + window, static_cast<long long>(cpuMs), double(cpuMs) / std::max(window, 1),
                qPrintable(CorrectionWriter::NextLineNumber(db)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "adds") == 0)
        return RunAdds(argc, argv);
    const int saves = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int filed = argc > 2 ? std::atoi(argv[2]) : 200000;
    FiledStatement statement(filed);
    Database& db = statement.fx.db();
    const DeducteeIdentity& id = statement.id;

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
