#include "writer/DeducteeRecords.h"
#include "session/PanCheck.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include "platform/TextFile.h"
#include "writer/RecordBytes.h"
#include "writer/RecordLayout.h"
#include <QHash>

#include <array>

namespace mendora {

namespace {

const QString kNone = QStringLiteral("NONE");
const QString kPanNotAvailable = QStringLiteral("PANNOTAVBL");


QString FormatColumnDate(const DbValue& v) { return FormatDate(DateFromDb(v.variant()), u"ddmmyyyy"); }

// A one-letter flag or mode: the letter when the text is one ASCII letter, else 0 (Null too).
char OneLetter(const DbValue& v)
{
    if (v.kind == DbValue::Text)
        return v.size == 1 ? v.bytes[0] : 0;
    if (v.isNull())
        return 0;
    const QString text = v.text();
    return text.size() == 1 && text[0].unicode() < 0x80 ? char(text[0].unicode()) : 0;
}

// An amount column as a record writes it ("##########0.00" and the like: `decimals` places, rounded
// half away from zero); nothing when Null or not a number.
struct FieldAmount {
    std::optional<Money> value;   // as written: rounded to its places
    int decimals = 2;
    FieldAmount(const std::optional<Money>& v = std::nullopt, int places = 2)
        : value(v ? std::optional<Money>(v->rounded(places, Rounding::HalfAwayFromZero)) : std::nullopt), decimals(places)
    {
    }
    Money orZero() const { return value.value_or(Money()); }   // what the written text stands for
};

// The columns a DD record reads, by their position in the query's rows (found once a query).
enum Column : int {
    Mode, DDSrNo, DocNo, TdsRate, Status, Pan, PanRef, PartyRef, PartyName, UpdMode, GrossAmt, SurAmt,
    EduCess, TdsAmt, TaxAllot, PostedTds, DocAmt, DocDt, DedDt, GrossingUp, PaidCr, SplSection, Section,
    RSection, CertNo, RCertNo, IsNRI_TCS, IsPE_NRI_TCS, IsRNRI_TCS, IsRPE_NRI_TCS, LiableToTds,
    RLiableToTds, CHLNSrNo, RCHLNSrNo, ChallanPymtDate, RChallanPymtDate, ItTdsRate, RItTdsRate,
    NatureOfRemit, RNatureOfRemit, C15CA, R15CA, CountryOfRemit, RCountryOfRemit, EmailIdDeductee,
    REmailIdDeductee, ContactDeductee, RContactDeductee, AddressDeductee, RAddressDeductee, TINDeductee,
    RTINDeductee, RExcess1cr, RLess1Crore, RMore1Crore,
    kColumnCount
};

const QString& ColumnName(Column c)
{
    static const std::array<QString, kColumnCount> names{
        QStringLiteral("Mode"), QStringLiteral("DDSrNo"), QStringLiteral("DocNo"),
        QStringLiteral("TdsRate"), QStringLiteral("Status"), QStringLiteral("Pan"),
        QStringLiteral("PanRef"), QStringLiteral("PartyRef"), QStringLiteral("PartyName"),
        QStringLiteral("UpdMode"), QStringLiteral("GrossAmt"), QStringLiteral("SurAmt"),
        QStringLiteral("EduCess"), QStringLiteral("TdsAmt"), QStringLiteral("TaxAllot"),
        QStringLiteral("PostedTds"), QStringLiteral("DocAmt"), QStringLiteral("DocDt"),
        QStringLiteral("DedDt"), QStringLiteral("GrossingUp"), QStringLiteral("PaidCr"),
        QStringLiteral("SplSection"), QStringLiteral("Section"), QStringLiteral("RSection"),
        QStringLiteral("CertNo"), QStringLiteral("RCertNo"), QStringLiteral("IsNRI_TCS"),
        QStringLiteral("IsPE_NRI_TCS"), QStringLiteral("IsRNRI_TCS"), QStringLiteral("IsRPE_NRI_TCS"),
        QStringLiteral("LiableToTds"), QStringLiteral("RLiableToTds"), QStringLiteral("CHLNSrNo"),
        QStringLiteral("RCHLNSrNo"), QStringLiteral("ChallanPymtDate"), QStringLiteral("RChallanPymtDate"),
        QStringLiteral("ItTdsRate"), QStringLiteral("RItTdsRate"), QStringLiteral("NatureOfRemit"),
        QStringLiteral("RNatureOfRemit"), QStringLiteral("15CA"), QStringLiteral("R15CA"),
        QStringLiteral("CountryOfRemit"), QStringLiteral("RCountryOfRemit"),
        QStringLiteral("EmailIdDeductee"), QStringLiteral("REmailIdDeductee"),
        QStringLiteral("ContactDeductee"), QStringLiteral("RContactDeductee"),
        QStringLiteral("AddressDeductee"), QStringLiteral("RAddressDeductee"),
        QStringLiteral("TINDeductee"), QStringLiteral("RTINDeductee"), QStringLiteral("RExcess1cr"),
        QStringLiteral("RLess1Crore"), QStringLiteral("RMore1Crore"),
    };
    return names[size_t(c)];
}

// Where each column stands in a row of the query. The query reads only the columns a record of
// the statement can use (a wide row costs the database every column at every step):
constexpr int kNotInTable = -1;   // the table has no such column: it reads as Null
constexpr int kNotRead = -2;      // left out for this statement: reading it is a fault of ours
using ColumnPositions = std::array<int, kColumnCount>;

bool ReadForStatement(Column c, const StatementPeriod& statement)
{
    switch (c) {
    case PostedTds:
        return statement.is27EQ();
    case GrossingUp:
        return statement.is27Q();
    case IsNRI_TCS: case IsPE_NRI_TCS: case IsRNRI_TCS: case IsRPE_NRI_TCS:
        return statement.is27EQ() && statement.hasAdditionalDetails();
    case LiableToTds: case RLiableToTds: case CHLNSrNo: case RCHLNSrNo: case ChallanPymtDate: case RChallanPymtDate:
        return statement.is27EQ();
    case ItTdsRate: case RItTdsRate: case NatureOfRemit: case RNatureOfRemit: case C15CA: case R15CA:
    case CountryOfRemit: case RCountryOfRemit: case EmailIdDeductee: case REmailIdDeductee: case ContactDeductee:
    case RContactDeductee: case AddressDeductee: case RAddressDeductee: case TINDeductee: case RTINDeductee:
        return statement.hasRemittanceFields();
    case RExcess1cr: case RLess1Crore: case RMore1Crore:
        return statement.is26Q27QFrom2019Q2();
    default:
        return true;
    }
}

// The select list of one table of the query ("r" or "f"), and where each column stands in the
// table's slice of the row.
QStringList SelectColumns(Database& db, const QString& table, const QString& alias, const StatementPeriod& statement,
                      ColumnPositions& at)
{
    QHash<QString, QString> declared;   // lower-case name -> the name as the table declares it
    for (const ColumnInfo& column : db.columns(table))
        declared.insert(column.name.toLower(), column.name);
    QStringList list;
    for (int c = 0; c < kColumnCount; ++c) {
        const QString name = declared.value(ColumnName(Column(c)).toLower());
        if (name.isEmpty()) {
            at[size_t(c)] = kNotInTable;
        } else if (!ReadForStatement(Column(c), statement)) {
            at[size_t(c)] = kNotRead;
        } else {
            at[size_t(c)] = int(list.size());
            list << alias + QLatin1Char('.') + SqlName(name);
        }
    }
    return list;
}

// One DD record in the making.
struct DeducteeRecord {
    WriterState& w;
    // The cursor's row: the RTran row (C3, C9) or the Tran row itself (C5) from column rowFirst
    // by rowAt, the Tran row of the same DocNo from column filedFirst by filedAt. A value is read
    // from the database only when the record asks for it (the cursor keeps it for the row).
    const RowCursor& rows;
    int rowFirst;
    int filedFirst;
    const ColumnPositions& rowAt;
    const ColumnPositions& filedAt;
    int period;         // the challan's
    const QString& batch;   // "C3", "C5", "C9"
    const StatementPeriod& statement;
    RecordBytes& rec;   // in Windows-1252, as the file takes it; empty when the record starts
    const RecordLayout& layout = RecordLayoutOf(statement);
    const bool isC3 = batch == u"C3", isC5 = batch == u"C5", isC9 = batch == u"C9";
    // The row's mode ("A", "U", "D"), read once: a Null mode is none of the modes.
    const char mode = OneLetter(r(Mode));

    bool c3() const { return isC3; }
    bool c5() const { return isC5; }
    bool c9() const { return isC9; }
    bool isA() const { return mode == 'A'; }
    bool isU() const { return mode == 'U'; }
    bool isD() const { return mode == 'D'; }

    DbValue read(int first, const ColumnPositions& at, Column c) const
    {
        const int i = at[size_t(c)];
        if (i == kNotRead)
            throw WriterError(QStringLiteral("The deductee record reads %1, which was not selected for this statement.")
                                  .arg(ColumnName(c)));
        return i < 0 ? DbValue() : rows.cell(first + i);
    }
    DbValue r(Column c) const { return read(rowFirst, rowAt, c); }
    DbValue f(Column c) const { return read(filedFirst, filedAt, c); }
    bool rHolds(Column c) const { return !r(c).isNull(); }
    QString rText(Column c) const { return r(c).text(); }
    QString fText(Column c) const { return f(c).text(); }

    DbValue revisedElseFiled(Column revised, Column filedColumn) const
    {
        const DbValue v = r(revised);
        return v.isNull() ? f(filedColumn) : v;
    }
    DbValue revisedElseFiled(Column column) const { return revisedElseFiled(column, column); }
    QString textOf(Column column) const { return revisedElseFiled(column).text(); }

    // A text as a field: Windows-1252, "^", CR and LF written as blanks, then the caret.
    void field(QStringView text)
    {
        char* const at = rec.extend(text.size());
        EncodeCp1252Into(text, at);
        for (char* c = at; c != rec.end(); ++c)
            if (*c == '^' || *c == '\r' || *c == '\n')
                *c = ' ';
        rec += '^';
    }
    void field(const FieldAmount& a) { amount(a); rec += '^'; }
    void amount(const FieldAmount& a)   // the amount's text alone
    {
        if (!a.value)
            return;
        char buffer[Money::kCharsSize];
        const int pos = a.value->toChars(buffer, a.decimals, Rounding::HalfAwayFromZero);
        rec.append(buffer + pos, Money::kCharsSize - pos);
    }
    // A stored date as "ddmmyyyy", from the bytes of its ISO text where it has one.
    void dateField(const DbValue& v)
    {
        char text[8];
        if (v.kind != DbValue::Text || !IsoDateDayFirstChars(std::string_view(v.bytes, size_t(v.size)), text)) {
            field(FormatColumnDate(v));
            return;
        }
        rec.append(text, 8);
        rec += '^';
    }
    // A value's text as a field, straight from the database's bytes when they are plain ASCII.
    void field(const DbValue& v)
    {
        if (v.kind == DbValue::Integer) {   // as its text gives it
            rec.appendNumber(v.integer);
            rec += '^';
            return;
        }
        if (v.kind == DbValue::Text) {
            bool plain = true;
            for (int i = 0; i < v.size && plain; ++i) {
                const char ch = v.bytes[i];
                plain = ch > '\r' && ch != '^' && (ch & 0x80) == 0;
            }
            if (plain) {
                rec.append(v.bytes, v.size);
                rec += '^';
                return;
            }
        }
        field(v.text());
    }
    void empty(int n = 1) { rec.append(n, '^'); }
    // A field of plain ASCII known here.
    template <qsizetype N>
    void literal(const char (&text)[N])
    {
        rec.append(text, N - 1);
        rec += '^';
    }

    // The PAN as filed: in C3 the corrected PAN of a PAN correction when it is a whole PAN.
    QString filedPan() const
    {
        if (c3()) {
            const DbValue partyRef = f(PartyRef);
            if (!partyRef.isNull()) {
                QString text = partyRef.variantText();
                if (text.size() == 10)
                    return text;
            }
        }
        return fText(Pan);
    }

    // The filed PAN as a field, from the database's value when it is the Pan column's.
    void filedPanField()
    {
        const DbValue partyRef = c3() ? f(PartyRef) : DbValue();
        if (partyRef.isNull())
            field(f(Pan));
        else
            field(filedPan());
    }

    // The name as a field: a plain ASCII name that partyName() keeps as it is goes from the
    // database's bytes.
    void partyNameField()
    {
        const DbValue v = revisedElseFiled(PartyName);
        if (v.kind == DbValue::Text && v.size > 2) {
            bool plain = true, blank = true;
            for (int i = 0; i < v.size && plain; ++i) {
                const char ch = v.bytes[i];
                plain = ch > '\r' && ch != '^' && (ch & 0x80) == 0;
                blank = blank && ch == ' ';
            }
            if (plain && !blank) {
                field(v);
                return;
            }
        }
        field(partyName());
    }

    void writtenModeField()
    {
        if (c9()) return literal("O");
        if (c5()) return empty();
        // A row locked by Form 26A keeps its filed mode.
        if (layout.form26AMode && rHolds(DDSrNo) && fText(UpdMode) == u"F")
            return literal("F");
        if (isD()) return literal("U");
        field(r(Mode));
    }

    QString partyName() const
    {
        QString name = textOf(PartyName);
        if (!VbTrim(name).isEmpty() && name.size() > 2) {
            while (!name.isEmpty() && (name.endsWith(QLatin1Char('\r')) || name.endsWith(QLatin1Char('\t'))
                                       || name.endsWith(QLatin1Char('\n'))))
                name.chop(1);
            if (!name.isEmpty())
                return name;
            // Nothing but line ends and tabs: keep the name as filed rather than an empty name.
        }
        return fText(PartyName);
    }

    void reasonField()
    {
        const DbValue revised = r(SplSection);
        if (revised.isNull()) {
            const DbValue filed = f(SplSection);
            if (OneLetter(filed) == 'L')
                empty();
            else
                field(filed);
            return;
        }
        QString r = revised.text();
        if (VbTrim(r).toUpper() == kNone)
            empty();
        else
            field(r);
    }

    void sectionField()
    {
        const DbValue v = rHolds(RSection) ? r(RSection) : f(Section);
        if (!statement.is27EQ())
            return field(v);
        const QString s = v.text();
        field(s.size() == 3 ? s.mid(2, 1) : s);
    }

    DbValue certificate() const
    {
        if (c3() && isD()) return f(CertNo);
        if (rHolds(RCertNo)) return r(RCertNo);
        if (!rHolds(SplSection)) return f(CertNo);
        return DbValue();
    }

    // What the row changes in the challan record's amount columns (TaxAllot, GrossAmt, SurAmt,
    // EduCess, in that order).
    void addTo(ChallanDeltas& deltas) const
    {
        static constexpr Column kColumns[] = {TaxAllot, GrossAmt, SurAmt, EduCess};
        const bool updated = isU(), added = isA(), deleted = isD();
        for (int i = 0; i < 4; ++i) {
            if (updated)
                deltas.updated(i, r(kColumns[i]).amount(), f(kColumns[i]).amount());
            else if (added)
                deltas.added(i, r(kColumns[i]).amount());
            else if (deleted)
                deltas.deleted(i, f(kColumns[i]).amount());
        }
    }

    // Fields 1 to 38 (Form 27Q from start year 2013: 1 to 34).
    void composeFirstFields(int batchNo)
    {
        const bool f24 = statement.is24Q(), f27 = statement.is27Q(), f27e = statement.is27EQ();
        const bool c5 = this->c5();

        rec.appendNumber(w.lineNo);                                                    // 1
        rec += '^';
        literal("DD");                                                                 // 2
        rec.appendNumber(batchNo);                                                     // 3
        rec += '^';
        rec.appendNumber(period);                                                      // 4
        rec += '^';
        field(r(DDSrNo));                                                              // 5
        writtenModeField();                                                            // 6

        // 7: the employee serial number of Form 24Q
        QString serial;
        if (f24 && !c5 && layout.employeeSerialFirstNonZero) {
            for (const DbValue& v : {r(TdsRate), f(TdsRate)})
                if (!v.isNull() && ValOf(v.variant()) != 0.0) {
                    serial = v.text();
                    break;
                }
        } else if (f24 && !c5 && !isD()) {
            const DbValue v = revisedElseFiled(TdsRate);
            if (!v.isNull() && ValOf(v.variant()) != 0.0)
                serial = v.text();
        }
        field(serial);
        if (f24 || c5) empty(); else field(revisedElseFiled(Status));                // 8
        if (isA() || c5)                                                               // 9
            empty();
        else
            filedPanField();
        if (c5)                                                                        // 10
            field(r(PartyRef));
        else if (rHolds(Pan))
            field(r(Pan));
        else
            filedPanField();
        if (isA() || c5) empty(); else field(f(PanRef));                               // 11
        if (c5) empty();                                                               // 12
        else if (isD() && layout.panWordAsPanRefOfDeletedRow && IsPanWord(fText(Pan)))
            field(f(Pan));
        else if (isD()) field(f(PanRef));
        else field(revisedElseFiled(PanRef));
        if (c5)                                                                        // 13
            empty();
        else
            partyNameField();

        // 14 to 17: the tax and its total S
        Money taxTotal;
        for (Column column : {GrossAmt, SurAmt, EduCess}) {
            const FieldAmount t = c5 ? FieldAmount() : FieldAmount(revisedElseFiled(column).money());
            taxTotal += t.orZero();
            field(t);
        }
        const FieldAmount taxWritten = c5 ? FieldAmount() : FieldAmount(taxTotal);
        field(taxWritten);
        if (c3()) w.tdsAmtC3 += taxWritten.orZero();
        else if (c9()) w.tdsAmtC9 += taxWritten.orZero();

        const auto revisedAmount = [&](Column column) {
            return c5 ? FieldAmount() : FieldAmount(revisedElseFiled(column).money());
        };
        field(isA() || c9() ? FieldAmount() : FieldAmount(f(TdsAmt).money()));                      // 18
        field(revisedAmount(TaxAllot));                                                              // 19
        field(isA() ? FieldAmount() : FieldAmount(f(TaxAllot).money()));                             // 20
        field(f27e ? revisedAmount(PostedTds) : FieldAmount());                                      // 21
        const FieldAmount paid = revisedAmount(DocAmt);                                              // 22
        field(paid);
        if (rHolds(Mode) && !isD()) {
            if (c3()) w.grossAmtC3 += paid.orZero();
            else if (c9()) w.grossAmtC9 += paid.orZero();
        }
        if (c5) empty(); else dateField(revisedElseFiled(DocDt));                          // 23

        // 24: date of deduction
        if (isD() || taxTotal.isZero() || c5) {
            const DbValue pan = r(Pan);
            const bool noPan = pan.isNull() || pan.variantText() == kPanNotAvailable;
            if (layout.deductionDateOfPanNotAvailable27Q && noPan && f27 && statement.quarter() >= 1)
                dateField(f(DedDt));
            else
                empty();
        } else {
            dateField(revisedElseFiled(DedDt));
        }
        if (f24 && !c5) field(w.challanDate); else empty();                                                            // 25
        field(f24 || c5 ? FieldAmount() : FieldAmount(revisedElseFiled(TdsRate).money(), 4));       // 26

        // 27: grossing up (Form 27Q)
        if (!f27)
            empty();
        else if (isD() || c5 || statement.from(2013))
            field(layout.grossingUpInQuarter3 && statement.quarter() == 3 ? rText(GrossingUp) : QString());
        else
            field(textOf(GrossingUp));
        // 28
        if (isD() || c5 || f24 || statement.from(2013))
            empty();
        else if (rText(PaidCr) == u"Y")
            literal("Y");
        else
            literal("N");
        empty();                                                                                                       // 29
        if (c5) empty(); else reasonField();                                                                           // 30

        // 31, 32: Form 27EQ non-resident flags
        for (const auto& [filedColumn, revisedColumn] : {std::pair{IsNRI_TCS, IsRNRI_TCS}, std::pair{IsPE_NRI_TCS, IsRPE_NRI_TCS}}) {
            if (!(f27e && statement.hasAdditionalDetails()) || c5)
                empty();
            else if (c3() && isD())
                field(f(filedColumn));
            else
                field(r(revisedColumn));
        }
        const bool from2013 = statement.from(2013) && !c5;
        if (from2013) sectionField(); else empty();                                                                   // 33
        if (from2013) field(certificate()); else empty();                                                             // 34
        if (statement.hasRemittanceFields())
            return;   // the remittance fields follow

        // 35 to 37: Form 27EQ, deduction by the collectee
        if (!(f27e && from2013))
            return empty(4);                                                                                           // 35 to 38
        const QString liable = rHolds(RLiableToTds) ? rText(RLiableToTds) : fText(LiableToTds);
        QString chlnSrNo, chlnDate;
        if (liable == u"Y") {
            chlnSrNo = rHolds(RCHLNSrNo) ? rText(RCHLNSrNo) : fText(CHLNSrNo);
            chlnDate = FormatColumnDate(revisedElseFiled(RChallanPymtDate, ChallanPymtDate));
        }
        field(liable);
        field(chlnSrNo);
        field(chlnDate);
        empty();                                                                                                       // 38
    }

    // Form 27Q from start year 2013: fields 35 to 42 and, by the year, the regime flag.
    void composeRemittanceFields()
    {
        if (c5()) {
            empty(4);
        } else {
            field(revisedElseFiled(RItTdsRate, ItTdsRate));
            if (rHolds(RNatureOfRemit))
                field(PlainNumber(Money::fromDouble(Val(rText(RNatureOfRemit)))));
            else
                field(fText(NatureOfRemit));
            field(revisedElseFiled(R15CA, C15CA));
            field(Format(Val(revisedElseFiled(RCountryOfRemit, CountryOfRemit).text()), u"00"));
        }
        if (isA() || isU() || isD()) {
            field(revisedElseFiled(REmailIdDeductee, EmailIdDeductee));
            QString contact = revisedElseFiled(RContactDeductee, ContactDeductee).text();
            field(contact == u"0" ? QString() : contact);
            field(revisedElseFiled(RAddressDeductee, AddressDeductee));
            field(revisedElseFiled(RTINDeductee, TINDeductee));
            empty(6);
            if (statement.parameterYearFrom2023())
                rec += 'N';   // field 49, closed by the next caret
        } else {
            empty(6);
        }
    }

    // A turnover amount of Form 27Q from 2019-20: two decimals in section 4NF, else as a plain number.
    QString turnoverAmount(Column column) const
    {
        std::optional<Money> m = r(column).money();
        if (!m) return QString();
        if (rText(RSection) == u"4NF")
            return Format(*m, u"#########0.00");
        return m->isZero() ? QString() : PlainNumber(*m);
    }

    // Form 27Q from 2016-17: the turnover amounts and the end of the record.
    void composeLater27Q()
    {
        if (statement.is26Q27QFrom2019Q2()) {
            if (c5()) {
                empty(9);
                return;
            }
            const DbValue pan = r(Pan);
            const bool panOtherThanNotAvailable = !pan.isNull() && pan.variantText() != kPanNotAvailable;
            if (rHolds(RExcess1cr)) {
                empty(4);
                amount(FieldAmount(r(RExcess1cr).money()));
            } else {
                empty(3);
            }
            if (rHolds(RLess1Crore)) {
                empty(5);
                rec += turnoverAmount(RLess1Crore).toLatin1();
            } else if (!(isA() && panOtherThanNotAvailable)) {
                empty();
            }
            rec += '^';
            rec += turnoverAmount(RMore1Crore).toLatin1();
            if (isA() && (pan.isNull() || pan.variantText() != kPanNotAvailable))
                empty();
            return;
        }
        if (isD() && c5()) empty(10);
        if (!isA() && !isU() && !isD()) empty(9);
        empty(c5() ? 6 : 5);
    }

    // Every other form, and Form 27Q before 2016-17: the amounts of the later years and the end.
    void composeLaterOther()
    {
        if (statement.is26Q27QFrom2019Q2()) {
            if (c5()) {
                empty(9);
                return;
            }
            empty(3);
            for (Column column : {RExcess1cr, RLess1Crore, RMore1Crore}) {
                rec += '^';
                amount(FieldAmount(r(column).money()));
            }
            empty(9);
            return;
        }
        empty(9);
        if ((statement.is27Q() || statement.is27EQ()) && statement.parameterYearFrom2023()) {
            if (c3()) rec += "^N^^^^^";   // field 49 "N"
            else empty(6);
        } else if (!c5() || layout.fullLengthPanCorrection) {
            empty(6);
        }
    }

    void composeLaterFields()
    {
        if (statement.hasRemittanceFields())
            composeRemittanceFields();
        else if (statement.is26Q() && c5() && statement.from(2023))
            empty(6);
        if (statement.is27Q() && statement.hasAdditionalDetails())
            composeLater27Q();
        else
            composeLaterOther();
    }
};

} // namespace

qint64 WriteDeducteeRecords(WriterState& w, int batchNo, int challanPeriod, ChallanDeltas* deltas)
{
    Database& db = w.s.g_WorkDb;
    const QString period = QString::number(challanPeriod);
    const QString batch = w.correctionType;
    const bool c5 = batch == u"C5";

    // One pass over the challan's corrections in serial order (in C5 its filed rows with a
    // corrected PAN), each joined to its filed row: the Tran row of the challan (among the C5
    // rows in C5) with its DocNo. "+f.Period" makes the join go through the DocNo index.
    const StatementPeriod statement = w.s.period();
    ColumnPositions rowAt{}, filedAt{};
    const QStringList rowColumns = SelectColumns(db, c5 ? QStringLiteral("Tran") : QStringLiteral("RTran"),
                                                 QStringLiteral("r"), statement, rowAt);
    const QStringList filedColumns = SelectColumns(db, QStringLiteral("Tran"), QStringLiteral("f"), statement, filedAt);
    const int rowCount = int(rowColumns.size());
    const QString sql = c5 ? QStringLiteral(
                                 "SELECT r.rowid, f.rowid, %1, %2 FROM Tran r LEFT JOIN Tran f ON f.DocNo = r.DocNo"
                                 " AND +f.Period = ? AND f.PartyRef IS NOT NULL"
                                 " WHERE r.PartyRef IS NOT NULL AND r.Period = ? ORDER BY r.DDSrNo, r.rowid")
                           : QStringLiteral(
                                 "SELECT r.rowid, f.rowid, %1, %2 FROM RTran r LEFT JOIN Tran f ON f.DocNo = r.DocNo"
                                 " AND +f.Period = ? WHERE r.Period = ? ORDER BY r.DDSrNo, r.rowid");
    RowCursor rows(db, sql.arg(rowColumns.join(QStringLiteral(", ")), filedColumns.join(QStringLiteral(", "))),
                   {period, period});

    // Each row is composed as it is stepped, from the values the database holds for it.
    RecordBytes rec;
    qint64 written = 0;
    qint64 previous = 0;
    while (rows.next()) {
        const auto refuse = [&](const char* what) {
            const Row row = rows.row(2, rowCount);
            return WriterError(QStringLiteral("Error in Database: the deductee correction %1 (challan %2, deductee serial no. %3) "
                                              "has %4. The correction statement cannot be created.")
                                   .arg(row.text(QStringLiteral("DocNo")), period, row.text(QStringLiteral("DDSrNo")),
                                        QLatin1String(what)));
        };
        // The rows of one correction come together: a second one means a second filed row.
        const qint64 id = rows.cell(0).integer;
        if (written > 0 && id == previous)
            throw refuse("more than one filed deductee row");
        previous = id;
        if (rows.cell(1).isNull())
            throw refuse("no filed deductee row");
        ++written;

        if (batch == u"C3") ++w.noPersonC3;
        else if (c5) ++w.noPersonC5;
        else if (batch == u"C9") ++w.noPersonC9;

        ++w.lineNo;
        rec.clear();
        DeducteeRecord dd{w, rows, 2, 2 + rowCount, rowAt, filedAt, challanPeriod, batch, statement, rec};
        dd.composeFirstFields(batchNo);
        dd.composeLaterFields();
        w.writeLine(rec.view());
        if (deltas)
            dd.addTo(*deltas);
    }
    return written;
}

} // namespace mendora
