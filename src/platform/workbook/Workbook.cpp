// What both workbook formats share: cells, rows, the sheet and table readers, and the opening that
// tells the format from the content. Each format lives in its own folder beside this file.
#include "platform/Dates.h"
#include "platform/Text.h"
#include "platform/Workbook.h"
#include "platform/workbook/WorkbookFile.h"
#include "platform/workbook/WorkbookFormats.h"
#include "platform/Vb.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace mendora {

// Gives the plain reason for each kind. None, WriteFailed and BadArgument get an empty string
// here, so make() falls back to the detail for the last two, and a None error keeps an empty
// reason.
QString WorkbookReason(WorkbookError::Kind kind)
{
    using Kind = WorkbookError::Kind;
    switch (kind) {
    case Kind::None: break;
    case Kind::NotFound: return QStringLiteral("the file could not be read");
    case Kind::NotWorkbook: return QStringLiteral("the file is not a workbook");
    case Kind::Damaged: return QStringLiteral("the file is damaged or incomplete");
    case Kind::Password: return QStringLiteral("the workbook is protected by a password");
    case Kind::TooManyFields: return QStringLiteral("the sheet has more columns than a table can take");
    case Kind::ErrorValue: return QStringLiteral("a cell holds an error value");
    case Kind::Cancelled: return QStringLiteral("the reading was cancelled");
    case Kind::WriteFailed:
    case Kind::BadArgument: break;
    }
    return QString();
}

WorkbookError WorkbookError::make(Kind kind, const QString& detail, const QString& reason)
{
    WorkbookError e;
    e.kind = kind;
    e.detail = detail;
    // A reason the caller gives wins. Otherwise WriteFailed and BadArgument reuse their detail,
    // and every other kind takes WorkbookReason. For example, make(Damaged, "x") gets the reason
    // "the file is damaged or incomplete".
    e.reason = !reason.isEmpty() ? reason : kind == Kind::WriteFailed || kind == Kind::BadArgument ? detail : WorkbookReason(kind);
    // The message depends only on the kind. NotWorkbook, Damaged and Password share one message.
    // ErrorValue, WriteFailed and BadArgument fall to the default and show their detail. None
    // leaves the message empty.
    switch (kind) {
    case Kind::None:
        break;
    case Kind::NotFound:
        e.message = QString::fromLatin1(CannotOpenFile);
        break;
    case Kind::NotWorkbook:
    case Kind::Damaged:
    case Kind::Password:
        e.message = QString::fromLatin1(NotProperFormat);
        break;
    case Kind::TooManyFields:
        e.message = QStringLiteral("Too many fields defined.");
        break;
    case Kind::Cancelled:
        e.message = QStringLiteral("The reading of the workbook was cancelled.");
        break;
    default:
        e.message = detail;
        break;
    }
    return e;
}

// --- cells ------------------------------------------------------------------------------------

Cell Cell::text(QString text, bool formula)
{
    // A default Cell is Empty and not a formula, so each factory sets only the fields its type
    // reads back.
    Cell c;
    c.m_type = Type::Text;
    c.m_text = std::move(text);
    c.m_formula = formula;
    return c;
}

Cell Cell::number(double value, bool formula)
{
    Cell c;
    c.m_type = Type::Number;
    c.m_number = value;
    c.m_formula = formula;
    return c;
}

Cell Cell::date(double serial, bool formula)
{
    Cell c;
    c.m_type = Type::Date;
    c.m_number = serial;
    c.m_formula = formula;
    return c;
}

Cell Cell::time(double number, bool elapsed, bool formula)
{
    return time(number, TimeLayout::standard(elapsed), formula);
}

Cell Cell::time(double number, const TimeLayout& layout, bool formula)
{
    // A time is built as a Date cell, so type() reports Date. m_time marks it as a time, and its
    // shown text is rendered once here from the layout; text() returns that text as it stands.
    Cell c = date(number, formula);
    c.m_time = layout.elapsed() ? Time::Elapsed : Time::OfDay;
    c.m_text = TimeShown(number, layout);
    return c;
}

Cell Cell::boolean(bool value, bool formula)
{
    Cell c;
    c.m_type = Type::Boolean;
    // A boolean keeps 1 or 0 in m_number, which text() and value() test against zero.
    c.m_number = value ? 1 : 0;
    c.m_formula = formula;
    return c;
}

Cell Cell::error(QString code, bool formula)
{
    Cell c;
    c.m_type = Type::Error;
    c.m_text = std::move(code);
    c.m_formula = formula;
    return c;
}

Cell Cell::emptyFormula()
{
    // The type stays Empty while the formula flag is set, so firstFilled() still counts this cell
    // as filled.
    Cell c;
    c.m_formula = true;
    return c;
}

QDateTime Cell::dateTime() const
{
    // Only Date cells give a date-time. A plain date of any sign goes to DateTimeOfDayNumber, but
    // a time whose number is below zero gives a null QDateTime.
    return m_type == Type::Date && (m_time == Time::None || m_number >= 0) ? DateTimeOfDayNumber(m_number) : QDateTime();
}

QString Cell::text() const
{
    switch (m_type) {
    case Type::Empty:
        return QString();
    case Type::Text:
    case Type::Error:
        return m_text;
    case Type::Number:
        return NumberText(m_number);
    case Type::Boolean:
        // The words are capitalised as shown, and value() gives a real bool instead.
        return m_number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Date: {
        // A time shows the text rendered from its layout when it was made, falling back to the
        // bare number only if that text is empty.
        if (m_time != Time::None)
            return m_text.isEmpty() ? NumberText(m_number) : m_text;
        // A plain date is written into a fixed buffer; when WriteDayNumber reports no characters
        // written, the number is shown instead.
        char16_t shown[kDayNumberChars];
        const int size = WriteDayNumber(m_number, shown);
        return size > 0 ? QString(reinterpret_cast<const QChar*>(shown), size) : NumberText(m_number);
    }
    }
    return QString();
}

QVariant Cell::value() const
{
    switch (m_type) {
    case Type::Empty:
        return QVariant();
    case Type::Text:
    case Type::Error:
        return m_text;
    case Type::Number:
        return m_number;
    case Type::Boolean:
        return m_number != 0;
    case Type::Date:
        // A negative time has no date-time (see dateTime()): its value is the number.
        return m_time != Time::None && m_number < 0 ? QVariant(m_number) : DayNumberValue(m_number);
    }
    return QVariant();
}

// --- number formats ---------------------------------------------------------------------------

FormatShows ShownByFormatId(int id)
{
    // The order of the tests decides overlapping ids. The elapsed ids come first, and the time ids
    // are tested before the date ranges that also hold them. For example, 20 gives Time although
    // it lies in 14–22, while 22 falls through to Date. Ids not listed give Number.
    if (id == 46 || id == 79)
        return FormatShows::Elapsed;
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || id == 45 || id == 47 || id == 75 || id == 76 || id == 78 || id == 80)
        return FormatShows::Time;
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58) || (id >= 71 && id <= 81))
        return FormatShows::Date;
    return FormatShows::Number;
}

bool NumberFormat::Condition::holds(double number) const
{
    switch (op) {
    // A section without a condition takes every number.
    case Op::None: return true;
    case Op::Eq: return number == limit;
    case Op::Ne: return number != limit;
    case Op::Lt: return number < limit;
    case Op::Le: return number <= limit;
    case Op::Gt: return number > limit;
    case Op::Ge: return number >= limit;
    }
    return true;
}

namespace {

// One piece of a format code's section: a text shown as it stands; a run of one of the letters d,
// y, h, m, s; an elapsed part ([h], [mm], [ss]); the digits of a fraction of a second; a
// morning/afternoon marker. Quotes, escapes, spacing and fill characters are read as the text they
// show; colours, conditions and locales ([Red], [>100], [$-409]) and "General" show nothing.
struct FormatToken {
    // End comes at a ';' or at the code's end, and every later call gives End again.
    enum class Kind : quint8 { End, Text, Letters, Elapsed, Fraction, AmPm };
    Kind kind = Kind::End;
    char16_t letter = 0;      // Letters, Elapsed: the letter in lower case
    qsizetype count = 0;      // Letters, Elapsed: how many; Fraction: its digits
    bool minutes = false;     // Letters m: minutes, not a month
    QStringView text, other;  // Text: the text; AmPm: the morning's marker, the afternoon's
};

// The one reader of a format code's sections: what a section shows and how a time lays out are
// both read from its tokens, so that they cannot disagree on a format.
class FormatSection {
public:
    // The view may hold several sections; the reader gives the tokens of the first one only, and
    // nextSection() tells where the rest begins.
    explicit FormatSection(QStringView code) : m_code(code) {}

    // Each call moves m_at past one token and returns it. Skipped pieces, such as a fill, a
    // condition, a colour or "General", loop on without a token, so one call may consume several
    // of them.
    FormatToken next()
    {
        using Kind = FormatToken::Kind;
        while (m_at < m_code.size()) {
            const qsizetype i = m_at;
            const QChar ch = m_code[i];
            const char16_t lower = ch.toLower().unicode();
            if (ch == u';') {
                // m_next is counted from the start of this view, so a caller walking sections must
                // add it to the offset it gave.
                m_next = i + 1;   // one section at a time
                break;
            }
            if (ch == u'"') {
                // An unclosed quote runs to the end of the code. Quoted letters come out as Text,
                // so in "h \"hrs\"" the text hrs is never read as hours.
                const qsizetype end = m_code.indexOf(u'"', i + 1);
                m_at = end < 0 ? m_code.size() : end + 1;
                return text(m_code.mid(i + 1, (end < 0 ? m_code.size() : end) - i - 1));
            }
            // A backslash shows the one character after it. A backslash that ends the code falls
            // through and is shown as itself.
            if (ch == u'\\' && i + 1 < m_code.size()) {
                m_at = i + 2;
                return text(m_code.mid(i + 1, 1));
            }
            if (ch == u'_' || ch == u'*') {
                // Both skip the following character. If '_' or '*' is the last character, m_at
                // passes the end, and the loop then stops and gives End.
                m_at = i + 2;   // the room of the next character, or a fill: one space or none
                if (ch == u'_')
                    return text(u" ");
                continue;
            }
            if (ch == u'[') {
                const qsizetype end = m_code.indexOf(u']', i + 1);
                // An unclosed '[' ends the reading, and m_next stays -1, so this section is taken
                // as the last.
                if (end < 0)
                    break;
                m_at = end + 1;
                const QStringView inside = m_code.mid(i + 1, end - i - 1);
                const char16_t first = inside.isEmpty() ? 0 : inside[0].toLower().unicode();
                // It is an elapsed part only when everything inside the brackets is one run of h,
                // m or s. So [h], [mm] and [ss] qualify, while [Red], [hm] and [h:mm] do not. An
                // elapsed minute counts as minutes seen for the m tokens that follow.
                if ((first == u'h' || first == u'm' || first == u's') && run(i + 1) == inside.size()) {
                    m_seconds = m_seconds || first == u's';
                    m_minutesSeen = m_minutesSeen || first == u'm';
                    m_lastLetter = first;
                    return {Kind::Elapsed, first, inside.size(), first == u'm', {}, {}};
                }
                if (first == u'<' || first == u'>' || first == u'=')
                    m_condition = ConditionOf(inside);
                continue;
            }
            if (m_code.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
                m_at = i + 5;
                // The markers keep the case written in the code; "am/pm" gives "am" and "pm",
                // taken from either side of the slash.
                return {Kind::AmPm, 0, 0, false, m_code.mid(i, 2), m_code.mid(i + 3, 2)};
            }
            if (m_code.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
                m_at = i + 3;
                return {Kind::AmPm, 0, 0, false, m_code.mid(i, 1), m_code.mid(i + 2, 1)};
            }
            if (m_code.mid(i, 7).compare(u"General", Qt::CaseInsensitive) == 0) {
                // "General" is matched before the letter runs, so its letters never read as date
                // or time parts.
                m_at = i + 7;
                continue;
            }
            if (lower == u'd' || lower == u'y' || lower == u'h' || lower == u'm' || lower == u's') {
                // A run takes every following copy of the letter in either case, so "yyyy" is one
                // token with count 4.
                const qsizetype n = run(i);
                m_at = i + n;
                m_seconds = m_seconds || lower == u's';
                FormatToken t{Kind::Letters, lower, n, false, {}, {}};
                // An m or mm is minutes by the letters around it; three or more name the month.
                if (lower == u'm' && n <= 2 && !m_peeking)
                    t.minutes = m_lastLetter == u'h' || (m_lastLetter == u's' && !m_minutesSeen) || nextLetter() == u's';
                m_minutesSeen = m_minutesSeen || t.minutes;
                m_lastLetter = lower;
                return t;
            }
            // A '.' followed by zeros is a fraction only after seconds. "ss.00" gives a Fraction
            // of 2 digits, while in "0.00" the '.' and zeros are plain text.
            if (ch == u'.' && m_seconds && i + 1 < m_code.size() && m_code[i + 1] == u'0') {
                qsizetype n = 0;
                while (i + 1 + n < m_code.size() && m_code[i + 1 + n] == u'0')
                    ++n;
                m_at = i + 1 + n;
                return {Kind::Fraction, 0, n, false, {}, {}};
            }
            // An '@' outside quotes marks the section for text. Like any other unmatched
            // character, it is given as a one-character Text token.
            m_forText = m_forText || ch == u'@';
            m_at = i + 1;
            return text(m_code.mid(i, 1));
        }
        m_at = m_code.size();
        return {};
    }

    // Once next() has given End: where the next section starts (-1 after the last), the section's
    // condition ([<1], [>=1]; Op::None when it has none), and whether it is the section for text (an
    // @ outside quotes).
    qsizetype nextSection() const { return m_next; }
    const NumberFormat::Condition& condition() const { return m_condition; }
    bool forText() const { return m_forText; }

private:
    static FormatToken text(QStringView t) { return {FormatToken::Kind::Text, 0, 0, false, t, {}}; }
    // "<1", ">=0.5", "=0", "<>2" as a condition; none for what is not one.
    static NumberFormat::Condition ConditionOf(QStringView inside)
    {
        using Op = NumberFormat::Condition::Op;
        // The two-character operators are tried first, so "<=5" is read as Le 5 rather than Lt
        // with a limit of "=5" that would not parse.
        static constexpr struct { const char16_t* text; qsizetype size; Op op; } kOps[] = {
            {u"<>", 2, Op::Ne}, {u"<=", 2, Op::Le}, {u">=", 2, Op::Ge}, {u"<", 1, Op::Lt}, {u">", 1, Op::Gt}, {u"=", 1, Op::Eq}};
        for (const auto& o : kOps) {
            if (inside.startsWith(QStringView(o.text, o.size))) {
                bool ok = false;
                // The C locale reads the limit with '.' as the decimal point. A limit that does
                // not parse gives Op::None, which then takes every number.
                const double limit = QLocale::c().toDouble(inside.mid(o.size).trimmed(), &ok);
                return ok ? NumberFormat::Condition{o.op, limit} : NumberFormat::Condition{};
            }
        }
        return {};
    }
    // The length of the run of one letter (in either case) at `at`.
    qsizetype run(qsizetype at) const
    {
        // The run is compared without case, so "Hh" counts 2. When `at` is inside the code the
        // result is at least 1.
        qsizetype end = at;
        while (end < m_code.size() && m_code[end].toLower() == m_code[at].toLower())
            ++end;
        return end - at;
    }
    // The letter of the next run of letters or elapsed part in the section; 0 when none follows.
    // Read from here to it once: the stretches looked ahead over lie between two letters' runs.
    char16_t nextLetter() const
    {
        using Kind = FormatToken::Kind;
        // The copy shares the same view of the code, so reading ahead moves only the copy's
        // position and leaves this reader where it was.
        FormatSection ahead(*this);
        ahead.m_peeking = true;
        for (FormatToken t = ahead.next(); t.kind != Kind::End; t = ahead.next())
            if (t.kind == Kind::Letters || t.kind == Kind::Elapsed)
                return t.letter;
        return 0;
    }

    QStringView m_code;
    qsizetype m_at = 0;
    qsizetype m_next = -1;
    NumberFormat::Condition m_condition;
    bool m_seconds = false;       // seconds seen: a '.' and zeros after them are a fraction
    bool m_minutesSeen = false;   // minutes given before
    bool m_forText = false;
    bool m_peeking = false;       // looking ahead: an m's meaning is not needed
    char16_t m_lastLetter = 0;    // the letter of the last run or elapsed part given
};

// What one section of a format shows, its condition, whether it is the section for text, and where
// the next section starts (-1 after the last).
struct SectionRead {
    FormatShows shows = FormatShows::Number;
    NumberFormat::Condition condition;
    bool forText = false;
    qsizetype next = -1;
};

SectionRead ReadSection(QStringView code)
{
    using Kind = FormatToken::Kind;
    // date, elapsed and time record what the section's tokens hold; the strongest found decides
    // what the section shows.
    bool date = false, elapsed = false, time = false;
    FormatSection section(code);
    for (FormatToken t = section.next(); t.kind != Kind::End; t = section.next()) {
        if (t.kind == Kind::Letters)
            (t.letter == u'd' || t.letter == u'y' || (t.letter == u'm' && !t.minutes) ? date : time) = true;
        elapsed = elapsed || t.kind == Kind::Elapsed;
        time = time || t.kind == Kind::AmPm;
    }
    // A date part beats an elapsed part, which beats a time. "d/m/yyyy h:mm" shows a Date,
    // "[h]:mm" shows Elapsed, "h:mm AM/PM" shows a Time, and "0.00" shows a Number.
    const FormatShows shows = date      ? FormatShows::Date
                              : elapsed ? FormatShows::Elapsed
                              : time    ? FormatShows::Time
                                        : FormatShows::Number;
    // next stays relative to `code`, as nextSection() gives it.
    return {shows, section.condition(), section.forText(), section.nextSection()};
}

// The layout of the time section at the start of `code`.
TimeLayout SectionLayout(QStringView code, bool signShown)
{
    using Kind = FormatToken::Kind;
    using Piece = TimeLayout::Piece;
    TimeLayout layout;
    // signShown is false for a section that shows the number without its sign.
    layout.signShown = signShown;
    std::vector<TimeLayout::Part>& parts = layout.parts;
    // Neighbouring texts merge into one part, so ": " read as two tokens lays out as a single Text
    // part.
    auto text = [&](QStringView t) {
        if (!parts.empty() && parts.back().piece == Piece::Text)
            parts.back().text += t;
        else
            parts.push_back({Piece::Text, 1, false, t.toString(), {}});
    };
    auto pieceOf = [](char16_t letter) { return letter == u'h' ? Piece::Hours : letter == u'm' ? Piece::Minutes : Piece::Seconds; };
    FormatSection section(code);
    for (FormatToken t = section.next(); t.kind != Kind::End; t = section.next()) {
        switch (t.kind) {
        case Kind::End:
            break;
        case Kind::Text:
            text(t.text);
            break;
        case Kind::Letters:
            // Date letters are left out of a time's layout. Hours, minutes and seconds keep at
            // most two digits, so "hhh" lays out as two.
            if (t.letter == u'h' || t.letter == u's' || t.minutes)
                parts.push_back({pieceOf(t.letter), quint8(std::min<qsizetype>(t.count, 2)), false, {}, {}});
            break;
        case Kind::Elapsed:
            // An elapsed part keeps up to nine digits of its count.
            parts.push_back({pieceOf(t.letter), quint8(std::min<qsizetype>(t.count, 9)), true, {}, {}});
            break;
        case Kind::Fraction:
            // The fraction's '.' becomes text before it. Its digits stop at three, so "ss.0000"
            // shows milliseconds.
            text(u".");
            parts.push_back({Piece::Fraction, quint8(std::min<qsizetype>(t.count, 3)), false, {}, {}});
            break;
        case Kind::AmPm:
            parts.push_back({Piece::AmPm, 1, false, t.text.toString(), t.other.toString()});
            break;
        }
    }
    return layout;
}

// The built-in time formats' layouts, made once.
std::shared_ptr<const TimeLayout> BuiltInLayout(int id)
{
    // The layouts are made once on the first call and the same shared objects are given to every
    // caller; each shows the sign.
    auto made = [](QStringView code) { return std::make_shared<const TimeLayout>(SectionLayout(code, true)); };
    static const std::shared_ptr<const TimeLayout> layouts[] = {
        made(u"h:mm AM/PM"),      // 18
        made(u"h:mm:ss AM/PM"),   // 19
        made(u"h:mm"),            // 20, 32
        made(u"h:mm:ss"),         // 21, 33
        made(u"mm:ss"),           // 45
        made(u"[h]:mm:ss"),       // 46
        made(u"mm:ss.0"),         // 47
    };
    // 75 to 80 are the times of the Thai built-in formats (ECMA-376 18.8.30), laid out as 20, 21,
    // 45, 46 and 47 are.
    switch (id) {
    case 18: return layouts[0];
    case 19: return layouts[1];
    case 20: case 32: case 75: return layouts[2];
    case 21: case 33: case 76: return layouts[3];
    case 45: case 78: return layouts[4];
    case 46: case 79: return layouts[5];
    case 47: case 80: return layouts[6];
    // Ids that are not times get no layout, and NumberUnderSections then uses the standard layout
    // for the kind shown.
    default: return nullptr;
    }
}

bool ShowsTime(FormatShows shows) { return shows == FormatShows::Time || shows == FormatShows::Elapsed; }

} // namespace

NumberFormat FormatById(int id)
{
    // A built-in id gives one section with no conditions, and only a time id gets a layout.
    NumberFormat format;
    format.first.shows = ShownByFormatId(id);
    if (ShowsTime(format.first.shows))
        format.first.time = BuiltInLayout(id);
    return format;
}

NumberFormat FormatByCode(QStringView code)
{
    using Op = NumberFormat::Condition::Op;
    // The sections for numbers: those before the section for text, three at most.
    SectionRead reads[3];
    // starts[k] is where section k begins in the whole code, for making its layout later.
    qsizetype starts[3] = {};
    int count = 0;
    // At most three number sections are read, and the loop stops at the section for text. So
    // "h:mm;@" has one, and a fourth section is never read.
    for (qsizetype at = 0; count < 3;) {
        const SectionRead read = ReadSection(code.mid(at));
        if (read.forText)
            break;
        reads[count] = read;
        starts[count++] = at;
        if (read.next < 0)
            break;
        // ReadSection reports the next start relative to the view it was given, so the offset is
        // added to `at`.
        at += read.next;
    }
    // `absolute` marks a section that shows the number without its sign; its layout then shows no
    // sign either.
    auto section = [&](int k, bool absolute) {
        NumberFormat::Section s{reads[k].shows, absolute, nullptr};
        if (ShowsTime(s.shows))
            s.time = std::make_shared<const TimeLayout>(SectionLayout(code.mid(starts[k]), !absolute));
        return s;
    };
    NumberFormat format;
    // A code whose first section is the one for text, such as "@", gives a default format with no
    // later sections.
    if (count == 0)
        return format;
    format.first = section(0, false);
    // A format whose every section shows the number shows it whichever takes it.
    if (std::all_of(reads, reads + count, [](const SectionRead& r) { return r.shows == FormatShows::Number; })
        || (count == 1 && reads[0].condition.op == Op::None))
        return format;
    auto later = std::make_shared<NumberFormat::Later>();
    later->count = count;
    later->firstTakes = reads[0].condition;
    if (later->firstTakes.op == Op::None)
        later->firstTakes = {count == 2 ? Op::Ge : Op::Gt, 0};
    else if (count >= 2)
        later->secondTakes = reads[1].condition;
    if (count == 3 && later->secondTakes.op == Op::None)
        later->secondTakes = {Op::Lt, 0};
    // Which numbers above 0 a later section takes: the conditions' limits and their neighbours
    // stand for every stretch of numbers the conditions tell apart.
    std::vector<double> positives{std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    for (const NumberFormat::Condition& c : {later->firstTakes, later->secondTakes})
        for (double x : {c.limit, std::nextafter(c.limit, -HUGE_VAL), std::nextafter(c.limit, HUGE_VAL)})
            if (x > 0)
                positives.push_back(x);
    auto takesPositive = [&](int k) {
        return std::any_of(positives.begin(), positives.end(), [&](double x) {
            // A number goes to the first section whose condition holds. The second takes what the
            // first refuses, and the third takes what both refuse.
            const bool first = later->firstTakes.holds(x), second = !first && later->secondTakes.holds(x);
            return k == 1 ? second : !first && !second;
        });
    };
    if (count >= 2)
        later->second = section(1, !takesPositive(1));
    if (count == 3)
        later->third = section(2, !takesPositive(2));
    format.later = std::move(later);
    return format;
}

const NumberFormat::Section* NumberFormat::sectionOf(double number) const
{
    // A format without Later, or a number the first condition takes, gets the first section.
    if (!later || later->firstTakes.holds(number))
        return &first;
    if (later->count >= 2 && later->secondTakes.holds(number))
        return &later->second;
    // With one or two sections, a number that no condition takes gets no section, and the caller
    // shows it as a plain number.
    return later->count == 3 ? &later->third : nullptr;
}

qint64 NumberFormat::heldBeyond() const
{
    // Counts a layout's own object, a fixed 32 bytes, the parts' capacity and their texts. A
    // layout shared by several formats is counted in full by each of them.
    auto held = [](const std::shared_ptr<const TimeLayout>& time) {
        if (!time)
            return qint64(0);
        qint64 bytes = qint64(sizeof(TimeLayout)) + 32 + qint64(time->parts.capacity() * sizeof(TimeLayout::Part));
        for (const TimeLayout::Part& p : time->parts)
            bytes += HeldBytes(p.text) + HeldBytes(p.other);
        return bytes;
    };
    qint64 bytes = held(first.time);
    if (later)
        bytes += qint64(sizeof(Later)) + 32 + held(later->second.time) + held(later->third.time);
    return bytes;
}

// 01/01/10000, the first day number past the dates a date cell holds.
constexpr double kPastLastDate = 2958466.0;

Cell NumberUnderSections(const NumberFormat& format, double value, bool date1904, bool formula)
{
    // A number that no section takes is a plain number.
    const NumberFormat::Section* section = format.sectionOf(value);
    if (!section)
        return Cell::number(value, formula);
    switch (section->shows) {
    case FormatShows::Number:
        break;
    case FormatShows::Date: {
        // An absolute date section shows the date of the magnitude.
        const double shown = section->absolute ? std::fabs(value) : value;
        const double day = DayNumber1900(shown, date1904, false);
        // Only days from zero up to just before kPastLastDate become a date. A negative value in a
        // signed section, or a day past 9999, stays a number.
        if (shown >= 0 && day < kPastLastDate)
            return Cell::date(day, formula);
        break;
    }
    case FormatShows::Time:
    case FormatShows::Elapsed:
        // A time keeps the value as given and is not shifted for the 1904 date system. A section
        // without a layout of its own uses the standard one for Time or Elapsed.
        return section->time ? Cell::time(value, *section->time, formula)
                             : Cell::time(value, section->shows == FormatShows::Elapsed, formula);
    }
    return Cell::number(value, formula);
}

// --- shared strings ---------------------------------------------------------------------------

QString SharedStrings::Decoded(QByteArrayView utf8)
{
    // Decoding keeps a place for each byte; counted first, the characters get a block of their own
    // size. Anything but valid UTF-8 (never given by the parser) is decoded as usual, then copied.
    if (!utf8.isValidUtf8())
        return Exact(QString::fromUtf8(utf8));
    // Every byte that is not a continuation byte starts a character, and a lead byte of 0xF0 or
    // more starts a surrogate pair. So "é€😀" (2+3+4 bytes) counts 1+1+2 = 4 units, an exact size
    // for valid input.
    qsizetype units = 0;
    for (const char c : utf8) {
        const uchar b = uchar(c);
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;   // four bytes make two units
    }
    // The block is left uninitialised because the decoder writes every unit before the truncate.
    QString text(units, Qt::Uninitialized);
    // A byte order mark at the start is left out, as QString::fromUtf8 leaves it out.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QChar* end = decoder.appendToBuffer(text.data(), utf8);
    // The decoder reports where it stopped, which is short of the count by one when a leading byte
    // order mark was dropped.
    text.truncate(end - text.constData());
    return text;
}

// --- rows ---------------------------------------------------------------------------------------

namespace {

// A text of at least this many characters is looked for among the row's texts, so that a text
// several cells share counts once.
constexpr qsizetype kLongText = 256;

} // namespace

// The bytes a cell adds to the row; a long text already held by another cell of the row adds none.
qint64 SheetRow::take(const Cell& cell)
{
    // Every cell costs one (column, cell) pair. A text under kLongText adds its own bytes each
    // time.
    qint64 bytes = qint64(sizeof(std::pair<int, Cell>));
    const QString& text = cell.m_text;
    if (text.isEmpty())
        return bytes;
    if (text.size() < kLongText)
        return bytes + HeldBytes(text);
    // Long texts are keyed by their data pointer, so only cells sharing one string buffer count it
    // once. Two equal texts in separate buffers are counted twice.
    int& holders = m_longTexts[text.constData()];
    if (holders++ == 0)
        bytes += HeldBytes(text);
    return bytes;
}

void SheetRow::release(const Cell& cell) const
{
    // Mirrors take(): the bytes a cell added when set are what its removal gives back to the
    // share.
    qint64 bytes = qint64(sizeof(std::pair<int, Cell>));
    const QString& text = cell.m_text;
    if (!text.isEmpty()) {
        if (text.size() < kLongText) {
            bytes += HeldBytes(text);
        } else {
            auto it = m_longTexts.find(text.constData());
            // A long text's bytes leave the share only when the last cell holding that buffer
            // goes.
            if (it != m_longTexts.end() && --it.value() == 0) {
                m_longTexts.erase(it);
                bytes += HeldBytes(text);
            }
        }
    }
    m_share.remove(bytes);
}

void SheetRow::sort() const
{
    if (m_sorted)
        return;
    // Of two cells in one column the one set later stands.
    std::stable_sort(m_cells.begin(), m_cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t kept = 0;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (kept > 0 && m_cells[kept - 1].first == m_cells[i].first) {
            release(m_cells[kept - 1].second);
            m_cells[kept - 1] = std::move(m_cells[i]);
        } else {
            if (kept != i)
                m_cells[kept] = std::move(m_cells[i]);
            ++kept;
        }
    }
    // The kept cells are sorted, with one per column, and m_sorted lets later calls skip the work.
    m_cells.erase(m_cells.begin() + qsizetype(kept), m_cells.end());
    m_sorted = true;
}

int SheetRow::size() const
{
    sort();
    // The size is the highest filled column, not a count: cells in columns 2 and 7 give 7.
    return m_cells.empty() ? 0 : m_cells.back().first;
}

const Cell& SheetRow::cell(int column) const
{
    // A column with no cell gives one shared empty cell.
    static const Cell blank;
    sort();
    auto it = std::lower_bound(m_cells.begin(), m_cells.end(), column, [](const auto& c, int k) { return c.first < k; });
    return it != m_cells.end() && it->first == column ? it->second : blank;
}

int SheetRow::firstFilled() const
{
    sort();
    // Empty cells that are not formulas are skipped; a row of only such cells gives 0.
    for (const auto& [column, c] : m_cells)
        if (!c.isEmpty() || c.isFormula())
            return column;
    return 0;
}

void SheetRow::bound(int lastColumn, WorkbookBudget* budget)
{
    // Binding drops the row's cells and counts but keeps its number, and clears the share before
    // it is bound to the new budget.
    reset(m_number);
    m_lastColumn = lastColumn;
    m_share.bind(budget);
}

void SheetRow::reset(int number)
{
    m_number = number;
    m_cells.clear();
    m_sorted = true;
    m_sortAt = 0;
    m_refusal = Refusal::None;
    m_longTexts.clear();
    // The share gives back what the row held, so a reset row holds nothing from the budget.
    m_share.clear();
}

bool SheetRow::set(int column, Cell cell)
{
    // Columns run from 1 to the last column bound; any other column is refused without counting
    // anything.
    if (column < 1 || column > m_lastColumn) {
        m_refusal = Refusal::Column;
        return false;
    }
    // The cost is counted before the share is asked. A refusal then undoes the holder that take()
    // added for a long text, so the row's counts match the cells it holds.
    const qint64 bytes = take(cell);
    if (!m_share.add(bytes)) {
        if (cell.m_text.size() >= kLongText) {
            auto it = m_longTexts.find(cell.m_text.constData());
            if (--it.value() == 0)
                m_longTexts.erase(it);
        }
        m_refusal = Refusal::Memory;
        return false;
    }
    // A column past the last one set is appended, which keeps the row sorted.
    if (m_cells.empty() || column > m_cells.back().first) {
        m_cells.emplace_back(column, std::move(cell));
    } else if (m_sorted && column == m_cells.back().first) {
        release(m_cells.back().second);
        m_cells.back().second = std::move(cell);
    } else {
        // Sorted when asked for, or sooner when the same columns come again and again.
        if (m_sorted)
            m_sortAt = std::max<size_t>(64, 2 * m_cells.size());
        m_sorted = false;
        m_cells.emplace_back(column, std::move(cell));
        if (m_cells.size() >= m_sortAt) {
            sort();
            m_sortAt = std::max<size_t>(64, 2 * m_cells.size());
        }
    }
    return true;
}

// --- sheet reader -------------------------------------------------------------------------------

SheetReader::~SheetReader() = default;

QString SheetKindText(SheetKind kind)
{
    // Any kind not listed gives "no worksheet".
    switch (kind) {
    case SheetKind::Chart: return QStringLiteral("a chart");
    case SheetKind::MacroSheet: return QStringLiteral("a macro sheet");
    case SheetKind::Module: return QStringLiteral("a module of code");
    case SheetKind::DialogSheet: return QStringLiteral("a dialog sheet");
    case SheetKind::Other: break;
    }
    return QStringLiteral("no worksheet");
}

WorkbookError InSheet(WorkbookError error, const QString& sheet)
{
    // Only a Damaged error whose reason begins with the plain damaged reason gets the sheet's
    // name. For a sheet named Data, this gives: the file is damaged or incomplete in the sheet
    // "Data". Other errors, and empty names, pass through as they are.
    const QString plain = WorkbookReason(WorkbookError::Kind::Damaged);
    if (error.kind == WorkbookError::Kind::Damaged && !sheet.isEmpty() && error.reason.startsWith(plain))
        error.reason.insert(plain.size(), QStringLiteral(" in the sheet \"%1\"").arg(sheet));
    return error;
}

void SheetReader::fail(WorkbookError error)
{
    // The error first goes to TakeReadFailure with the meter. Only the first error is kept, so a
    // later failure in the same reading does not hide the one that started it.
    TakeReadFailure(m_meter, error);
    if (!m_error)
        m_error = InSheet(std::move(error), m_sheetName);
}

static WorkbookError OutOfMemory()
{
    // A lack of memory is reported as Damaged, with a reason of its own.
    return WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("the workbook needs more memory than there is"),
                               QStringLiteral("there is not enough memory to read the workbook"));
}

bool SheetReader::guardedFetch(SheetRow& out)
{
    try {
        // Any error clears the row to number 0, so a partly read row is never given out. Running
        // out of memory while fetching ends the reading the same way.
        const bool fetched = fetch(out);
        // A reader that went on past a cell the row refused gives the refusal here.
        if (out.refusal() != SheetRow::Refusal::None && !m_error)
            fail(out.refusal() == SheetRow::Refusal::Memory
                     ? OverBudget()
                     : DamagedAt(WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("a cell past the last column")),
                                 QStringLiteral("at row %1").arg(out.number())));
        if (m_error) {
            out.reset(0);
            return false;
        }
        return fetched;
    } catch (const std::bad_alloc&) {
        out.reset(0);
        fail(OutOfMemory());
        return false;
    }
}

template <class ReadRest>
bool SheetReader::endReading(ReadRest&& readRest)
{
    // While the rest of the sheet is read, the meter's progress calls come to this reader.
    WorkMeter::Pace pace(m_meter, [this] { return paceCall(); });
    bool finished = false;
    try {
        finished = readRest();
    } catch (const std::bad_alloc&) {
        fail(OutOfMemory());
    }
    // A reading that stops short adds a Damaged error, unless an earlier error is already kept.
    if (!finished)
        fail(WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("the sheet could not be read to its end")));
    m_ended = true;
    // Any row asked for next is read again from the top.
    m_hasPending = false;
    // With the position at the largest int, any row() call rewinds and reads from the top.
    m_position = std::numeric_limits<int>::max();
    return !m_error;
}

bool SheetReader::finish()
{
    // A reader that has failed reads nothing more.
    if (m_error)
        return false;
    // Read to its end, each format has checked what it must.
    if (m_ended)
        return endReading([] { return true; });
    return endReading([this] { return finishSheet(); });
}

SheetReader::Mark SheetReader::mark() const
{
    // A mark holds the units counted since the last progress call, and the format's place in the
    // sheet, so that finishFrom() can go on from there.
    return Mark{m_meter ? m_meter->sincePace() : 0, placeRead()};
}

bool SheetReader::finishFrom(const Mark& mark)
{
    // The error is cleared, so a reader that failed can still be finished from a mark taken before
    // the failure.
    m_error = WorkbookError();
    if (m_meter)
        m_meter->resumePace(mark.sincePace);
    return endReading([this, &mark] { return finishSheetFrom(mark.place); });
}

bool SheetReader::guardedRewind()
{
    try {
        return rewind();
    } catch (const std::bad_alloc&) {
        fail(OutOfMemory());
        return false;
    }
}

std::unique_ptr<SheetReader> SheetReader::guardedReopen()
{
    // An allocation failure while reopening is reported as an out-of-memory error, like a refusal
    // from reopen().
    WorkbookError err;
    std::unique_ptr<SheetReader> other;
    try {
        other = reopen(err);
    } catch (const std::bad_alloc&) {
        err = OutOfMemory();
    }
    if (!other) {
        fail(err);
    } else {
        // The new reader reports through this reader's progress call.
        other->m_progress = m_progress;   // a read of the whole sheet can be long too
    }
    return other;
}

void SheetReader::bindRows(int lastColumn, WorkbookBudget* budget)
{
    // Both rows are bound, because advance() swaps them; a pending row from before is dropped.
    m_lastColumn = lastColumn;
    m_budget = budget;
    m_pending.bound(lastColumn, budget);
    m_fetched.bound(lastColumn, budget);
    m_hasPending = false;
}

bool SheetReader::keepGoing()
{
    // The row count toward the next progress call starts again whatever the call answers.
    m_sinceProgress = 0;
    if (m_progress && !m_progress(permilleRead())) {
        fail(WorkbookError::make(WorkbookError::Kind::Cancelled, QStringLiteral("cancelled")));
        return false;
    }
    return true;
}

bool SheetReader::fetchNext(SheetRow& out)
{
    if (m_ended || m_error)
        return false;
    // The progress call comes every 256 rows. The meter adds its own calls for long stretches
    // inside a row.
    if (m_progress && ++m_sinceProgress >= 256 && !keepGoing())
        return false;
    // The meter's progress calls while fetching come to this reader's own call.
    WorkMeter::Pace pace(m_meter, [this] { return paceCall(); });
    if (guardedFetch(out))
        return true;
    // The end of the sheet, or a failure, ends the reading; later fetches give nothing until a
    // rewind.
    m_ended = true;
    return false;
}

bool SheetReader::advance()
{
    // Fetched into a row of its own: at the end of the sheet the row given last stays at hand.
    if (!fetchNext(m_fetched))
        return false;
    // Only a successful fetch swaps rows, so a failed fetch leaves the pending row as it was.
    std::swap(m_pending, m_fetched);
    m_hasPending = true;
    return true;
}

bool SheetReader::nextRowInto(SheetRow& out)
{
    if (!fetchNext(out))
        return false;
    // The row is sorted before it is given, as row() and nextRow() give their rows.
    out.size();   // sorts it
    return true;
}

const SheetRow* SheetReader::row(int r)
{
    if (m_error)
        return nullptr;
    if (r < 1) {
        // A row number below 1 gives an empty row with that number, and the file is not read.
        m_blank.reset(r);
        return &m_blank;
    }
    if (m_hasPending && m_pending.number() == r) {
        m_position = r;
        return &m_pending;
    }
    // Going back past the current position rewinds to the top of the sheet.
    if (r < m_position) {
        if (!guardedRewind()) {
            fail(WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("cannot read the sheet again")));
            return nullptr;
        }
        m_hasPending = false;
        m_ended = false;
        m_position = 0;
    }
    // Rows are read until the pending row reaches r. Rows absent from the file give an empty row:
    // with rows 1, 3 and 5 in the file, row(4) reads up to 5, returns an empty row 4, and keeps 5
    // pending for the next call.
    while (!m_hasPending || m_pending.number() < r) {
        if (!advance()) {
            if (m_error)
                return nullptr;
            break;
        }
    }
    m_position = r;
    if (m_hasPending && m_pending.number() == r)
        return &m_pending;
    m_blank.reset(r);
    return &m_blank;
}

const SheetRow* SheetReader::nextRow()
{
    if (m_error)
        return nullptr;
    // The pending row is given without a fetch only if it lies past the last position. So after
    // row(4) has left row 5 pending, nextRow() gives row 5 at once.
    if (!m_hasPending || m_pending.number() <= m_position) {
        if (!advance())
            return nullptr;
    }
    // Rows come in file order; a file whose rows run backwards still gives each one once.
    m_position = m_pending.number();
    return &m_pending;
}

std::optional<UsedRange> SheetReader::usedRange()
{
    if (m_error)
        return std::nullopt;
    std::optional<UsedRange> stated;
    try {
        // A format that reads the range on its own reports through this reader's progress call.
        WorkMeter::Pace pace(m_meter, [this] { return paceCall(); });
        // A format that states the sheet's range gives it here, and nothing is counted from the
        // rows.
        stated = statedUsedRange();
    } catch (const std::bad_alloc&) {
        fail(OutOfMemory());
        return std::nullopt;
    }
    if (m_error)
        return std::nullopt;
    if (stated)
        return stated;
    // Counting the range reads the whole sheet on a reader of its own, so this reader's position
    // and pending row stay as they were.
    auto other = guardedReopen();
    if (!other)
        return std::nullopt;
    UsedRange used;
    bool any = false;
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
    while (const SheetRow* row = other->nextRow()) {
        // A row without cells adds nothing to the range.
        if (row->size() == 0)
            continue;
        int first = row->firstFilled();
        // A row's cells may all be formatted blanks; they still count, like the program's range.
        if (first == 0)
            first = 1;
        if (!any) {
            firstRow = lastRow = row->number();
            firstCol = first;
            lastCol = row->size();
            any = true;
        } else {
            firstRow = std::min(firstRow, row->number());
            lastRow = std::max(lastRow, row->number());
            firstCol = std::min(firstCol, first);
            lastCol = std::max(lastCol, row->size());
        }
    }
    if (other->error()) {
        fail(other->error());
        return std::nullopt;
    }
    if (any)
        used = UsedRange{firstRow, firstCol, lastRow, lastCol};
    // A sheet with no filled row gives a default UsedRange rather than none.
    return used;
}

std::optional<Money> SheetReader::sum(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (m_error)
        return std::nullopt;
    // Reversed bounds are swapped, so (5,1,2,3) sums rows 2–5 and columns 1–3.
    if (firstRow > lastRow) std::swap(firstRow, lastRow);
    if (firstColumn > lastColumn) std::swap(firstColumn, lastColumn);
    auto other = guardedReopen();
    if (!other)
        return std::nullopt;
    Money total;
    while (const SheetRow* row = other->nextRow()) {
        if (row->number() < firstRow)
            continue;
        // Reading stops at the first row past lastRow.
        if (row->number() > lastRow)
            break;
        for (int c = firstColumn; c <= std::min(lastColumn, row->size()); ++c) {
            const Cell& cell = row->cell(c);
            // One error cell fails the whole sum with ErrorValue and gives no total.
            if (cell.type() == Cell::Type::Error) {
                fail(WorkbookError::make(WorkbookError::Kind::ErrorValue,
                                         QStringLiteral("%1 in row %2, column %3").arg(cell.text()).arg(row->number()).arg(c),
                                         QStringLiteral("the cell in row %1, column %2 holds the error %3")
                                             .arg(row->number()).arg(c).arg(cell.text())));
                return std::nullopt;
            }
            // Numbers and dates are added, with a date adding its day number; text, booleans and
            // empty cells add nothing.
            if (cell.type() == Cell::Type::Number || cell.type() == Cell::Type::Date)
                total += Money::fromDouble(cell.number());
        }
    }
    if (other->error()) {
        fail(other->error());
        return std::nullopt;
    }
    return total;
}

// --- table view ---------------------------------------------------------------------------------

bool TableReader::next()
{
    // Rows are given up to the used range's last row; after an error, next() gives nothing more.
    if (m_error || m_row >= m_lastRow)
        return false;
    ++m_row;
    // Rows come through row(), so the sheet is read forward and any missing row comes back empty.
    const SheetRow* row = m_sheet->row(m_row);
    if (!row) {
        m_error = m_sheet->error();
        return false;
    }
    if (m_record.size() != m_names.size())
        m_record = QVariantList(m_names.size());
    // Only the slots filled by the previous row are cleared, so the cost follows the filled cells
    // rather than the width.
    for (int k : m_filled)
        m_record[k] = QVariant();
    m_filled.clear();
    // Cells past the last named column are left out of the record.
    const int last = std::min<int>(row->size(), int(m_names.size()));
    for (int k = 0; k < last; ++k) {
        const Cell& cell = row->cell(k + 1);
        if (cell.isEmpty())
            continue;
        // AsText gives each cell's shown text; otherwise the cell's typed value is given.
        m_record[k] = m_values == Values::AsText ? QVariant(cell.text()) : cell.value();
        m_filled.push_back(k);
    }
    return true;
}

// --- workbook -----------------------------------------------------------------------------------

Workbook::Workbook() : m_budget(limits::kWorkbookBytes) {}

Workbook::~Workbook() = default;

int Workbook::indexOf(const QString& name, Qt::CaseSensitivity cs) const
{
    // The first matching name wins; -1 when no sheet has the name.
    for (int i = 0; i < m_sheetNames.size(); ++i)
        if (m_sheetNames[i].compare(name, cs) == 0)
            return i;
    return -1;
}

std::unique_ptr<SheetReader> Workbook::sheet(int index, WorkbookError& error)
{
    // An index out of range gives an empty name.
    const QString name = m_sheetNames.value(index);
    std::unique_ptr<SheetReader> reader;
    try {
        reader = openSheet(index, error);
    } catch (const std::bad_alloc&) {
        // An allocation failure returns the out-of-memory error without adding the sheet's name.
        error = OutOfMemory();
        return nullptr;
    }
    if (!reader) {
        TakeReadFailure(&m_meter, error);
        error = InSheet(std::move(error), name);
        return nullptr;
    }
    reader->m_sheetName = name;
    return reader;
}

std::unique_ptr<TableReader> Workbook::table(int index, TableReader::Values values, WorkbookError& error,
                                             const std::function<bool(int permille)>& progress)
{
    // A failure to open the sheet leaves its error in `error`.
    auto sheetReader = sheet(index, error);
    if (!sheetReader)
        return nullptr;
    if (progress)
        sheetReader->setProgress(progress);
    auto used = sheetReader->usedRange();
    if (!used) {
        error = sheetReader->error();
        return nullptr;
    }
    constexpr int kMaxFields = 255;
    // The limit applies to the last column of the used range, not to the number of filled columns.
    // So a range from column 200 to 300 is refused.
    if (used->lastColumn > kMaxFields) {
        error = WorkbookError::make(WorkbookError::Kind::TooManyFields,
                                    QStringLiteral("%1 columns; a table takes at most %2").arg(used->lastColumn).arg(kMaxFields),
                                    QStringLiteral("the sheet has %1 columns, more than the %2 a table can take")
                                        .arg(used->lastColumn).arg(kMaxFields));
        return nullptr;
    }
    // Names always come from row 1, wherever the used range starts. The pointer is read at once,
    // because later calls to row() reuse the rows it points into.
    const SheetRow* heading = sheetReader->row(1);
    if (!heading) {
        error = sheetReader->error();
        return nullptr;
    }
    std::unique_ptr<TableReader> table(new TableReader);
    for (int c = 1; c <= used->lastColumn; ++c) {
        QString name = heading->cell(c).text();
        // A blank heading is named from its column, so column 3 gives F3. Each '.' becomes '#',
        // and names are cut to 64 characters, so "Amt.Due" becomes "Amt#Due".
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(c);
        name.replace(u'.', u'#');
        table->m_names.append(name.left(64));
    }
    table->m_values = values;
    // The table ends at the used range's last row.
    table->m_lastRow = used->lastRow;
    table->m_sheet = std::move(sheetReader);
    return table;
}

std::unique_ptr<Workbook> Workbook::open(const QString& path, WorkbookError& error)
{
    // Opens with no progress call.
    return open(path, error, {});
}

std::unique_ptr<Workbook> Workbook::open(const QString& path, WorkbookError& error,
                                         const std::function<bool(int permille)>& progress)
{
    // The error is cleared first, so a successful open leaves none.
    error = WorkbookError();
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        error = WorkbookError::make(WorkbookError::Kind::NotFound, QStringLiteral("no file at %1").arg(path),
                                    QStringLiteral("the file does not exist"));
        return nullptr;
    }
    if (!info.isFile()) {
        error = WorkbookError::make(WorkbookError::Kind::NotFound, QStringLiteral("not a file: %1").arg(path),
                                    info.isDir() ? QStringLiteral("it is a folder, not a file")
                                                 : QStringLiteral("it is not a file"));
        return nullptr;
    }
    QByteArray magic;
    {
        WorkbookFile file;
        if (!file.open(path, error)) {
            // Readability is checked only after the open fails, and then it replaces the reason
            // given.
            if (!info.isReadable())
                error.reason = QStringLiteral("you have no permission to read the file");
            return nullptr;
        }
        // The first eight bytes decide the format. The file is closed at the end of this block,
        // before the format's own opener reads it.
        magic = file.readAt(0, 8);
        if (file.failed()) {
            error = file.failure();
            return nullptr;
        }
    }
    const bool zip = magic.startsWith("PK\x03\x04");
    const bool compound = magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    std::unique_ptr<Workbook> book;
    if (zip || compound) {
        try {
            // Running out of memory while opening gives the out-of-memory error and no workbook.
            book = zip ? OpenXlsx(path, error, progress) : OpenXls(path, error, progress);
        } catch (const std::bad_alloc&) {
            book.reset();
            error = OutOfMemory();
        }
    } else if (magic.startsWith("PK")) {
        // A file starting with the same two bytes as the zip signature, but not the full four-byte
        // signature, is reported as Damaged rather than NotWorkbook.
        error = WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("a zip archive without a first entry"));
    } else {
        error = WorkbookError::make(WorkbookError::Kind::NotWorkbook, QStringLiteral("not a workbook file"));
    }
    // The path is kept only for a workbook that opened.
    if (book)
        book->m_path = path;
    return book;
}

} // namespace mendora
