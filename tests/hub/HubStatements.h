#pragma once
// The statements the hub's opening tests choose, and the messages its opening shows.
#include "Fakes.h"
#include "FixtureDb.h"
#include "StatementFile.h"
#include "TestHome.h"
#include "session/Session.h"
#include <QString>

namespace mendora::test {

inline const QString kDataName = QStringLiteral("ABCD01234E26QQ3-2324-C.data");

// A 26Q statement of the third quarter of 2023-24: one challan, two deductee rows, one PAN not found.
inline QString Statement26Q(const TestHome& home, const QString& name, const QString& prn,
                            const QString& fileDate = QStringLiteral("01122026"))
{
    return StatementFile()
        .fh(1).set(5, fileDate)
        .bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"), 69, prn)
        .cd(1)
        .dd(1, 1)
        .dd(1, 2).set(31, QStringLiteral("N"))
        .write(home, name);
}

inline const QString kInvalidPanQuestion =
    QStringLiteral("1 PAN's not found in Income Tax Database. Do you want to see the list of such records ?");
inline const QString kReused = QStringLiteral("Corrections already made for this FVU File");
inline const QString kReadOver = QStringLiteral("Data Reading Successfully Over");

// A statement not yet corrected whose rows hold invalid PANs, each of a party of its own.
struct InvalidPanStatement {
    explicit InvalidPanStatement(int rows)
    {
        f.row(QStringLiteral("VersionInfo"), {{QStringLiteral("OrgRRRNo"), QStringLiteral("123")}});
        for (int doc = 1; doc <= rows; ++doc)
            f.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), doc},
                                            {QStringLiteral("PartyName"), QStringLiteral("Party %1").arg(doc)},
                                            {QStringLiteral("IsPanValid"), false}});
    }
    TestHome home;
    FakeServices fakes;
    Session s;
    FixtureDb f{home, s, QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q1")};
};

} // namespace mendora::test
