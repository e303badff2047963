/*
 * Finds a party in table Payee by name and first PAN, comparing without regard to case, and adds
 * the party when it is missing. NextPartyCode builds the new code from the highest five-character
 * code that shares the name's first letter. FindOrAddPayee inserts the row with each text cut to
 * its column's declared length, which TextLength reads from the column's declared type.
 */
#include "import/PartyRegister.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"

#include <QRegularExpression>

namespace mendora {

// The declared length of a text column; -1 when it has none.
static int TextLength(Database& db, const QString& table, const QString& column)
{
    // Takes the first bracketed number in the declared type, so TEXT(20) gives 20; a type with no
    // bracketed number gives -1. The pattern is compiled once and reused.
    static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto m = re.match(db.declaredType(table, column));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

static QString CutTo(Database& db, const QString& column, const QString& text)
{
    // The length is looked up in table Payee on every call; a column with no declared length keeps
    // the whole text.
    const int n = TextLength(db, QStringLiteral("Payee"), column);
    return n >= 0 ? text.left(n) : text;
}

// Texts compare regardless of case, as the register always has.
QString NextPartyCode(Database& db, const QString& name)
{
    const QString first = name.left(1);
    const QList<QVariantMap> codes = db.rows(
        QStringLiteral("SELECT glcd FROM Payee WHERE mid(glcd, 1, 1) = ? COLLATE NOCASE AND len(glcd) = 5 ORDER BY glcd"), {first});
    // With no code yet for the letter, the first one is the capital letter plus 0001, so "acme"
    // gives A0001.
    if (codes.isEmpty())
        return first.toUpper() + QStringLiteral("0001");
    const QString last = NullToEmpty(codes.last().value(QStringLiteral("glcd")));
    // Codes of equal length sort as text, so the last row holds the highest code: after A0007 the
    // next is A0008.
    return first.toUpper() + Format(qint64(ValInt(last.mid(1, 4))) + 1, u"0000");
}

QString FindOrAddPayee(Session& session, Database& db, const QString& name, const QString& serialNo,
                       const QString& pan1, const QString& pan2)
{
    const QString firstPan = VbTrim(pan1);
    // A blank first PAN matches only a party stored without one (NULL or empty), so the same name
    // with a PAN counts as a different party; when several rows match, the earliest rowid wins.
    const auto found = firstPan.isEmpty()
        ? db.firstRow(QStringLiteral("SELECT glcd FROM Payee WHERE acname = ? COLLATE NOCASE AND (pan1 IS NULL OR pan1 = '') ORDER BY rowid"), {name})
        : db.firstRow(QStringLiteral("SELECT glcd FROM Payee WHERE acname = ? COLLATE NOCASE AND pan1 = ? COLLATE NOCASE ORDER BY rowid"), {name, firstPan});
    if (found)
        return NullToEmpty(found->value(QStringLiteral("glcd")));

    const QString code = NextPartyCode(db, name);
    ColumnValues row = {{QStringLiteral("glcd"), code}};
    // Only Form 24Q stores the serial number, as the number Val reads from serialNo.
    if (session.g_FormNo == QLatin1String("24Q"))
        row.append({QStringLiteral("SrNo"), Val(serialNo)});
    row.append({QStringLiteral("acname"), CutTo(db, QStringLiteral("acname"), name)});
    if (!firstPan.isEmpty())
        row.append({QStringLiteral("pan1"), CutTo(db, QStringLiteral("pan1"), pan1)});
    // The second PAN is stored only when it is not blank after trimming, and with every space
    // removed.
    if (!VbTrim(pan2).isEmpty()) {
        QString compact = pan2;
        compact.remove(QLatin1Char(' '));
        row.append({QStringLiteral("pan2"), CutTo(db, QStringLiteral("pan2"), compact)});
    }
    db.insert(QStringLiteral("Payee"), row);
    return code;
}

} // namespace mendora
