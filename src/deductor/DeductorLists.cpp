/*
 * Holds the deductor editor's fixed lists and converts between a stored code and a list position
 * in both directions. Saving uses DeductorTypeLetter, StateCodeOf and MinistryCodeOf to turn a
 * position into a code. Loading uses DeductorTypeIndex, StateIndexOf, GovernmentStateIndexOf and
 * MinistryIndexOf to turn a code back into a position, with -1 when no entry matches. Every
 * numeric code is parsed through StoredNumber. Each list is a function-local static, built once on
 * first use and returned by reference.
 */
#include "deductor/DeductorLists.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include <cmath>

namespace mendora {

const QList<DeductorType>& DeductorTypes()
{
    // The list order is the cmbStatus position order. RefilledStatusTypes relies on Central and
    // State Government being at positions 0 and 1.
    static const QList<DeductorType> types = {
        {QStringLiteral("Central Government"), QLatin1Char('A')},
        {QStringLiteral("State Government"), QLatin1Char('S')},
        {QStringLiteral("Statutory body (Central Govt.)"), QLatin1Char('D')},
        {QStringLiteral("Statutory body (State Govt.)"), QLatin1Char('E')},
        {QStringLiteral("Autonomous body (Central Govt.)"), QLatin1Char('G')},
        {QStringLiteral("Autonomous body (State Govt.)"), QLatin1Char('H')},
        {QStringLiteral("Local Authority (Central Govt.)"), QLatin1Char('L')},
        {QStringLiteral("Local Authority (State Govt.)"), QLatin1Char('N')},
        {QStringLiteral("Company"), QLatin1Char('K')},
        {QStringLiteral("Branch / Division of Company"), QLatin1Char('M')},
        {QStringLiteral("Association of Person (AOP)"), QLatin1Char('P')},
        {QStringLiteral("Association of Person (Trust)"), QLatin1Char('T')},
        {QStringLiteral("Artificial Juridical Person"), QLatin1Char('J')},
        {QStringLiteral("Body of Individuals"), QLatin1Char('B')},
        {QStringLiteral("Individual/HUF"), QLatin1Char('Q')},
        {QStringLiteral("Firm"), QLatin1Char('F')},
    };
    return types;
}

int DeductorTypeIndex(const QString& letter)
{
    const QList<DeductorType>& types = DeductorTypes();
    // The whole string is compared, so an empty letter or a longer text such as "AS" matches no
    // entry and gives -1.
    for (int i = 0; i < types.size(); ++i)
        if (letter.compare(QString(types[i].letter), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DeductorTypeLetter(int index)
{
    const QList<DeductorType>& types = DeductorTypes();
    return index >= 0 && index < types.size() ? QString(types[index].letter) : QString();
}

QList<int> RefilledStatusTypes(const QString& letter)
{
    // "S", "A" or "C" gives positions 0 and 1. Any other text, including an empty one, gives
    // positions 2 to 15 of the sixteen.
    const bool central = letter == QLatin1String("S") || letter == QLatin1String("A") || letter == QLatin1String("C");
    QList<int> out;
    for (int i = central ? 0 : 2; i < (central ? 2 : int(DeductorTypes().size())); ++i)
        out << i;
    return out;
}

const QStringList& StateEntries()
{
    static const QStringList states = {
        QStringLiteral("ANDAMAN AND NICOBAR ISLANDS"), QStringLiteral("ANDHRA PRADESH"), QStringLiteral("ARUNACHAL PRADESH"),
        QStringLiteral("ASSAM"), QStringLiteral("BIHAR"), QStringLiteral("CHANDIGARH"), QStringLiteral("DADRA & NAGAR HAVELI"),
        QStringLiteral("DAMAN & DIU"), QStringLiteral("DELHI"), QStringLiteral("GOA"), QStringLiteral("GUJARAT"),
        QStringLiteral("HARYANA"), QStringLiteral("HIMACHAL PRADESH"), QStringLiteral("JAMMU & KASHMIR"),
        QStringLiteral("KARNATAKA"), QStringLiteral("KERALA"), QStringLiteral("LAKHSWADEEP"), QStringLiteral("MADHYA PRADESH"),
        QStringLiteral("MAHARASHTRA"), QStringLiteral("MANPUR"), QStringLiteral("MEGHALAYA"), QStringLiteral("MIZORAM"),
        QStringLiteral("NAGALAND"), QStringLiteral("ORISSA"), QStringLiteral("PONDICHERRY"), QStringLiteral("PUNJAB"),
        QStringLiteral("RAJASTHAN"), QStringLiteral("SIKKIM"), QStringLiteral("TAMILNADU"), QStringLiteral("TRIPURA"),
        QStringLiteral("UTTAR PRADESH"), QStringLiteral("WEST BENGAL"), QStringLiteral("CHHATTISHGARH"),
        QStringLiteral("UTTARANCHAL"), QStringLiteral("JHARKHAND"), QStringLiteral("TELANGANA"), QStringLiteral("LADAKH"),
        QStringLiteral("99-FOR NRI")};
    return states;
}

const QStringList& GovernmentStateEntries()
{
    // The leading blank shifts every state one place down, so a position equals its number. For
    // example, position 1 is the first state and position 38 is "99-FOR NRI".
    static const QStringList entries = QStringList{QString()} + StateEntries();
    return entries;
}

int StoredNumber(const QString& text)
{
    const double v = std::nearbyint(Val(text));   // the default rounding mode halves to even
    // The negated test also sends a NaN to 0, not only magnitudes of 1e9 or more.
    if (!(std::fabs(v) < 1e9))
        return 0;
    return int(v);
}

int StateCodeOf(int index)
{
    const int count = int(StateEntries().size());
    if (index < 0 || index >= count)
        return 0;
    // With 38 entries, position 37 gives 99 and position 5 gives 6. Positions outside 0 to 37 give
    // 0.
    return index == count - 1 ? 99 : index + 1;
}

int StateIndexOf(const QString& stored)
{
    const int count = int(StateEntries().size());
    const int code = StoredNumber(stored);
    // Both the text "99" and any text rounding to 99 pick the last entry. For example, "6" gives
    // 5, "38" also gives 37 (the last entry), and "0" or "39" give -1.
    if (stored == QLatin1String("99") || code == 99)
        return count - 1;
    return code >= 1 && code <= count ? code - 1 : -1;
}

int GovernmentStateIndexOf(const QString& stored)
{
    const int code = StoredNumber(stored);
    // GovernmentStateEntries has 39 entries, so codes 0 to 38 map to themselves. Code 0, which is
    // also what empty text gives, selects the blank entry.
    return code >= 0 && code < GovernmentStateEntries().size() ? code : -1;
}

int MinistryIndexOf(const QVariant& stored)
{
    const int last = int(MinistryList().size()) - 1;
    // A QVariant that is invalid or Null selects position 0 without being parsed.
    if (!stored.isValid() || stored.isNull())
        return 0;
    const QString text = NullToEmpty(stored);
    const int code = StoredNumber(text);
    // Empty text parses to 0 and so also selects position 0. Text rounding to 99 selects the last
    // entry, whatever the list length.
    if (text == QLatin1String("99") || code == 99)
        return last;
    return code >= 0 && code <= last ? code : -1;
}

QString MinistryCodeOf(int index)
{
    const QStringList& list = MinistryList();
    // An out-of-range position or an entry with empty text both store an empty code.
    if (index < 0 || index >= list.size() || list[index].isEmpty())
        return QStringLiteral("");
    if (list[index] == QLatin1String("Others"))
        return QStringLiteral("99");
    // The position is padded to two digits, so position 7 stores "07".
    return Format(qint64(index), u"00");
}

} // namespace mendora
