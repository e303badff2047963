/*
 * Small helpers the forms share: a key filter for numeric boxes, SQL quote doubling, a combo
 * lookup, the fixed ministry list, and checks on e-mail text, G/H numbers, special characters and
 * GSTN length. It also holds helpers for message boxes, the short date format and a settings
 * address. Each function stands alone, and the only state kept is in the static lists.
 */
#include "session/SharedRoutines.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Vb.h"

namespace mendora {

// Codes of 26 or below pass unchanged. Any other code is kept only when it is a digit, or '.' when
// allowDecimalPoint is set, and is otherwise set to 0 in place: '7' (55) stays, 'a' (97) becomes
// 0, and a code above 0xFFFF becomes 0 before any QChar is made of it.
void FilterNumericKey(int& keyCode, bool allowDecimalPoint)
{
    if (keyCode <= 26)
        return;
    const QString allowed = allowDecimalPoint ? QStringLiteral("0123456789.") : QStringLiteral("0123456789");
    if (keyCode > 0xFFFF || !allowed.contains(QChar(keyCode)))
        keyCode = 0;
}

QString NullToEmpty(const QVariant& v) { return CStr(v); }

QString QuoteSql(const QString& text)
{
    // Doubles each single quote without adding outer quotes: O'Neil becomes O''Neil, for the
    // caller to place inside '...'.
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return s;
}

// Returns -1 only for an empty list, and 0 rather than -1 when nothing matches, so a failed search
// picks the first item. By text the comparison ignores case. By item data, each item's data is
// read as a character code: 67 gives "C" and matches "c", while missing or non-positive data gives
// an empty key, which matches an empty value.
int FindComboIndex(const QStringList& texts, const QList<QVariant>& itemData, const QString& value, bool byItemData)
{
    if (texts.isEmpty())
        return -1;
    const QString sought = value.toUpper();
    for (int i = 0; i < texts.size(); ++i) {
        QString key;
        if (byItemData) {
            int code = i < itemData.size() ? itemData[i].toInt() : 0;
            key = code > 0 ? QString(QChar(code)) : QString();
        } else {
            key = texts[i];
        }
        if (key.toUpper() == sought)
            return i;
    }
    return 0;
}

const QStringList& MinistryList()
{
    static const QStringList list = {
        QString(),
        QStringLiteral("Agriculture"), QStringLiteral("Atomic Energy"), QStringLiteral("Fertilizers"),
        QStringLiteral("Chemicals and Petrochemicals"), QStringLiteral("Civil Aviation and Tourism"), QStringLiteral("Coal"),
        QStringLiteral("Consumer Affairs, Food and Public Distribution"), QStringLiteral("Commerce and Textiles"),
        QStringLiteral("Environment and Forests and Ministry of Earth Science"),
        QStringLiteral("External Affairs and Overseas Indian Affairs"), QStringLiteral("Finance"),
        QStringLiteral("Central Board of Direct Taxes"), QStringLiteral("Central Board of Excise and Customs"),
        QStringLiteral("Contoller of Aid Accounts and Audit"), QStringLiteral("Central Pension Accounting Office"),
        QStringLiteral("Food Processing Industries"), QStringLiteral("Health and Family Welfare"),
        QStringLiteral("Home Affairs and Development of North Eastern Region"), QStringLiteral("Human Resource Development"),
        QStringLiteral("Industry"), QStringLiteral("Information and Broadcasting"),
        QStringLiteral("Telecommunication and Information Technology"), QStringLiteral("Labour"),
        QStringLiteral("Law and Justice and Company Affairs"), QStringLiteral("Personnel, Public Grievances and Pesions"),
        QStringLiteral("Petroleum and Natural Gas"), QStringLiteral("Plannning, Statistics and Programme Implementation"),
        QStringLiteral("Power"), QStringLiteral("New and Renewable Energy"), QStringLiteral("Rural Development and Panchayati Raj"),
        QStringLiteral("Science And Technology"), QStringLiteral("Space"), QStringLiteral("Steel"), QStringLiteral("Mines"),
        QStringLiteral("Social Justice and Empowerment"), QStringLiteral("Tribal Affairs"),
        QStringLiteral("D/o Commerce (Supply Division)"), QStringLiteral("Shipping and Road Transport and Highways"),
        QStringLiteral("Urban Development, Urban Employment and Poverty Alleviation"), QStringLiteral("Water Resources"),
        QStringLiteral("President's Secretariat"), QStringLiteral("Lok Sabha Secretariat"), QStringLiteral("Rajya Sabha secretariat"),
        QStringLiteral("Election Commission"), QStringLiteral("Ministry of Defence (Controller General of Defence Accounts)"),
        QStringLiteral("Ministry of Railways"), QStringLiteral("Department of Posts"), QStringLiteral("Department of Telecommunications"),
        QStringLiteral("Andaman and Nicobar Islands Administration"), QStringLiteral("Chandigarh Administration"),
        QStringLiteral("Dadra and Nagar Haveli"), QStringLiteral("Goa, Daman and Diu"), QStringLiteral("Lakshadweep"),
        QStringLiteral("Pondicherry Administration"), QStringLiteral("Pay and Accounts Officers (Audit)"),
        QStringLiteral("Ministry of Non-conventional energy sources "), QStringLiteral("Government Of NCT of Delhi "),
        QStringLiteral("Others")};
    return list;
}

bool IsValidEmail(const QString& text)
{
    const QString t = text.trimmed();
    if (t.contains(QLatin1Char(' ')) || t.contains(QLatin1Char('^')))
        return false;
    const qsizetype at = t.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    if (t.indexOf(QLatin1Char('.'), at) < 0)
        return false;
    if (t.contains(QLatin1String("@.")))
        return false;
    if (t.startsWith(QLatin1Char('@')) || t.startsWith(QLatin1Char('.')))
        return false;
    return true;
}

// Needs a leading uppercase 'G' or 'H' followed by ASCII digits only; "G" alone passes because the
// loop has nothing to check, while "g12" and an empty text fail.
bool IsGHNumber(const QString& text)
{
    if (text.isEmpty() || (text[0] != QLatin1Char('G') && text[0] != QLatin1Char('H')))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}

bool HasSpecialCharacters(const QString& text)
{
    // The set includes a space, so any text containing a space counts as having a special
    // character.
    static const QString special = QStringLiteral("`~!@#$%^&*( )_+,./?;:'\"[{]}\\|");
    for (QChar c : text)
        if (special.contains(c))
            return true;
    return false;
}

// An empty text passes as well as one of exactly 15 characters; no other content is checked.
bool IsGstnLengthValid(const QString& text) { return text.isEmpty() || text.size() == 15; }

// Wraps the text in double quotes and adds one trailing space, so several results placed end to
// end stay apart.
QString QuoteArgument(const QString& text) { return QLatin1Char('"') + text + QStringLiteral("\" "); }

// No separator is put between the number and the text: 5 and " Bad input" give "5 Bad input".
QString ErrorBoxText(int number, const QString& description) { return QString::number(number) + description; }

void ShowErrorBox(int number, const QString& description)
{
    ShowMessage(ErrorBoxText(number, description), QStringLiteral("Pallaquin"), MsgIcon::None, MsgButtons::Ok);
}

void FixShortDateFormat()
{
    QString failure, kept;
    // A refused change shows the failure text and stops; otherwise any kept text is shown as a
    // warning before the closing message.
    if (services().locale && !services().locale->setShortDateFormat(QStringLiteral("dd/MM/yyyy"), &failure, &kept)) {
        ShowMessage(failure, kDefaultTitle, MsgIcon::Critical);
        return;
    }
    if (!kept.isEmpty())
        ShowMessage(kept, kDefaultTitle, MsgIcon::Warning);
    ShowMessage(QStringLiteral("Date Format Changed Successfully. Please run Pallaquin again"), kDefaultTitle, MsgIcon::Information);
}

std::optional<QString> TinStatusPageAddress()
{
    // The address comes through SettingToUse from the Network/TinStatusPage setting, with a
    // built-in default; the optional it returns is passed on as it is.
    return SettingToUse(QStringLiteral("Network/TinStatusPage"),
                        QStringLiteral("https://onlineservices.tin.egov-nsdl.com/TIN/JSP/tds/linktoUnAuthorizedInput.jsp"));
}

} // namespace mendora
