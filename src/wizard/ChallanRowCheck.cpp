/*
 * Checks rows of challan cells one at a time, against column rules that depend on the form number
 * and the deductor category. validate pads the row and runs the column checks in turn; each
 * failure goes through report, which marks the row, counts the failure by kind in m_counts and
 * keeps a finding from which ErrorLine builds a tab-separated line. State carries over between
 * rows: m_readCount must match each row's serial, so rows are validated once each and in file
 * order, and m_total adds up column 7 of every row. A row may carry errors without being rejected.
 */
#include "wizard/ChallanRowCheck.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

// Columns beyond the end of the row read as empty.
QString Cell(const QStringList& cells, int k) { return k < cells.size() ? cells[k] : QString(); }

// A leading or inner blank fails; trailing blanks pass.
bool BlankRuleFails(const QString& text)
{
    // Only the first n characters are searched, n being the trimmed length: " 12" fails at its
    // first character and "1 2" at its second, while the search in "12 " stops before the blank.
    const qsizetype n = VbTrim(text).size();
    for (qsizetype i = 0; i < n && i < text.size(); ++i)
        if (text[i] == u' ')
            return true;
    return false;
}

bool Numeric(const QString& text) { return !text.isEmpty() && IsNumeric(text); }

// Column 16 counts as NIL when it trims to y or Y.
bool IsNil(const QStringList& cells) { return VbTrim(Cell(cells, 16)).toUpper() == u"Y"; }

// Whether the text breaks the dd/mm/yyyy format rules.
bool DateFormatBroken(const QString& text)
{
    const QStringView t(text);
    if (Val(t.mid(0, 2)) > 31)
        return true;
    if (Val(t.mid(3, 2)) > 12)
        return true;
    if (!IsNumeric(t.mid(3, 2)) || t.mid(3, 2).isEmpty())
        return true;
    if (t.size() < 3 || t[2] != u'/')
        return true;
    if (!IsNumeric(t.mid(6, 4)) || t.mid(6, 4).isEmpty())
        return true;
    // Read as a date (day, month, year): a text that is no date at all counts as broken.
    const QDate read(int(Val(t.mid(6, 4))), int(Val(t.mid(3, 2))), int(Val(t.mid(0, 2))));
    // 31/02/1234 passes every check above, yet it is no valid date.
    if (!read.isValid())
        return true;
    return read.year() != int(Val(t.mid(6, 4)));
}

} // namespace

// The serial as six digits: 7 becomes 000007, the key passed to the stored-period test.
QString ChallanPeriod(const QString& serialText) { return Format(Val(serialText), u"000000"); }

ChallanRowValidator::ChallanRowValidator(QString formNo, QString deductorCategory, QDate today,
                                         std::function<bool(const QString&)> periodStored)
    : m_formNo(std::move(formNo)), m_category(std::move(deductorCategory)), m_today(today),
      m_periodStored(std::move(periodStored))
{
}

void ChallanRowValidator::report(Result& r, int column, const QString& caption, const QString& message,
                                 ChallanCounter counter, bool rejects)
{
    r.hasError = true;
    // With rejects false the row still has an error and the finding is counted, but the row is not
    // rejected.
    if (rejects)
        r.rejected = true;
    ++m_counts[size_t(counter)];
    r.findings.push_back(ChallanFinding{column, caption, message, counter});
}

QString ChallanRowValidator::ErrorLine(const QStringList& cells, const ChallanFinding& f)
{
    return QStringList{QStringLiteral("Challan"), Cell(cells, 0), f.caption, Cell(cells, f.column), f.message}
        .join(u'\t');
}

bool ChallanRowValidator::ColumnChlnSrNo(const QString& text, int column, Result& r)
{
    const QString caption = QStringLiteral("Serial No. (401)");
    // validate raises m_readCount before this check, so the first row must carry 1 and the second
    // 2; a third row carrying 4 fails.
    if (!Numeric(text) || Val(text) <= 0 || Val(text) != double(m_readCount)) {
        report(r, column, caption, QStringLiteral("Wrong Challan Serial No. "), ChallanCounter::SrNo);
        return false;
    }
    // Runs only when a callback was given, and only for a serial that is already in order.
    if (m_periodStored && m_periodStored(ChallanPeriod(text))) {
        report(r, column, caption, QStringLiteral("Duplicate Challan Serial No. "), ChallanCounter::SrNo);
        return false;
    }
    return true;
}

bool ChallanRowValidator::ColumnSection(const QString& text, int column, Result& r)
{
    static const QStringList k26{"193", "194", "94A", "94B", "4BB", "94C", "94D", "4EE", "94F", "94G", "94H",
                                 "94I", "94J", "94L"};
    static const QStringList k27{"195", "96A", "96B", "96C", "96D", "94E"};
    static const QStringList k27E{"A", "B", "C", "D", "E", "F", "G", "H"};
    const QStringList* list = m_formNo == u"26" ? &k26 : m_formNo == u"27" ? &k27 : m_formNo == u"27E" ? &k27E : nullptr;
    // A form number other than 26, 27 or 27E has no list, so any section passes.
    if (!list || list->contains(text))
        return true;
    report(r, column, QStringLiteral("Section Code"), QStringLiteral("Invalid Section"), ChallanCounter::Section);
    return false;
}

bool ChallanRowValidator::ColumnAmt(const QString& text, int column, Result& r)
{
    // Column 7 may be zero, as a NIL challan needs it to be; any other column must be positive.
    const bool ok = !BlankRuleFails(text) && Numeric(text) && (column == 7 ? Val(text) >= 0 : Val(text) > 0);
    if (!ok)
        report(r, column,
               column == 7 ? QStringLiteral("Total Tax Deposited (408)") : QStringLiteral("Last Total of Deposit Amount"),
               QStringLiteral("Wrong Amt"), column == 2 ? ChallanCounter::TdsAmt : ChallanCounter::TotalTds);
    return ok;
}

bool ChallanRowValidator::ColumnAmtOpt(const QString& text, int column, Result& r)
{
    bool ok = !BlankRuleFails(text) && Numeric(text) && Val(text) >= 0;
    if (ok) {
        const qsizetype dot = text.indexOf(u'.');
        // Any non-zero fraction fails: 12.50 fails, while 12.00 and 12 pass.
        if (dot >= 0 && Val(QStringView(text).mid(dot + 1)) > 0)
            ok = false;
    }
    if (!ok) {
        QString caption;
        switch (column) {
        case 2: caption = QStringLiteral(" TDS (403)"); break;
        case 3: caption = QStringLiteral("  Surcharge (404)"); break;
        case 4: caption = QStringLiteral("  Education Cess (405)"); break;
        case 5: caption = QStringLiteral(" Interest (406)"); break;
        case 6: caption = QStringLiteral(" Others (407)"); break;
        case 14: caption = QStringLiteral("Interest Allocated"); break;
        default: caption = QStringLiteral("Other Amt Allocated"); break;
        }
        report(r, column, caption, QStringLiteral("Wrong Amt"), ChallanCounter::WrongAmt);
    }
    return ok;
}

bool ChallanRowValidator::ColumnAmtMax(const QString& text, int column, int maxLen, Result& r)
{
    // maxLen bounds the trimmed length; with the 7 given for a BSR code, 1234567 passes and
    // 12345678 fails.
    const bool ok = !BlankRuleFails(text) && Numeric(text) && Val(text) >= 0 && VbTrim(text).size() <= maxLen;
    if (!ok) {
        QString caption, message;
        // Columns 11, 17 and 18 keep this counter.
        ChallanCounter counter = ChallanCounter::ChlnNo;
        switch (column) {
        case 8:
            caption = QStringLiteral("Cheque No / DD No.   (409)");
            message = QStringLiteral("Wrong ChqNo. / DD No.");
            counter = ChallanCounter::ChqNo;
            break;
        case 9:
            caption = QStringLiteral("BSR Code (410)");
            message = QStringLiteral("Wrong BSR Code");
            counter = ChallanCounter::BsrCode;
            break;
        case 11:
            caption = QStringLiteral("Transfer Voucher/ Challan Serial No. (412)");
            message = QStringLiteral("Wrong Chln/TransferNo");
            break;
        case 17:
            caption = QStringLiteral("Last Bank Challan No. / Transfer Voucher No. ");
            message = QStringLiteral("Wrong Last Chln/TransferNo");
            break;
        case 18:
            caption = QStringLiteral("Last BSR Code");
            message = QStringLiteral("Wrong Last BSR Code");
            break;
        default: break;
        }
        report(r, column, caption, message, counter);
    }
    return ok;
}

bool ChallanRowValidator::ColumnDate(const QString& text, int column, Result& r)
{
    const QString caption = column == 10   ? QStringLiteral("Date on Which Tax Deposited (411)")
                            : column == 19 ? QStringLiteral("Last Date of 'Bank Challan No./Tfr Voucher No.'")
                                           : QString();
    const QString invalid = (column == 10 || column == 19) ? QStringLiteral("Invalid Date") : QString();
    // An empty date rejects the row; a malformed one is reported without rejecting; a future one
    // rejects.
    if (text.isEmpty()) {
        report(r, column, caption, invalid, ChallanCounter::Date);
        return false;
    }
    if (DateFormatBroken(text)) {
        report(r, column, caption, invalid, ChallanCounter::Date, false);
        return false;
    }
    const QDate read(int(Val(QStringView(text).mid(6, 4))), int(Val(QStringView(text).mid(3, 2))),
                     int(Val(QStringView(text).mid(0, 2))));
    // Compared with the today given at construction, so every row is judged against the same day.
    if (read > m_today) {
        report(r, column, caption, QStringLiteral("Future Date"), ChallanCounter::Date);
        return false;
    }
    return true;
}

ChallanRowValidator::Result ChallanRowValidator::validate(QStringList& cells)
{
    // Padding makes every index below kChallanColumns valid for the checks that follow; the
    // caller's list grows with it.
    while (cells.size() < kChallanColumns)
        cells << QString();
    Result r;
    ++m_readCount;
    ColumnChlnSrNo(cells[0], 0, r);
    ColumnSection(cells[1], 1, r);
    // A part is checked only when it holds text.
    for (int c = 2; c <= 6; ++c)
        if (!VbTrim(cells[c]).isEmpty())
            ColumnAmtOpt(cells[c], c, r);
    ColumnAmt(cells[7], 7, r);
    // Example: parts 100, 10, 3, 0 and 0 make 113, so column 7 must hold 113; a mismatch is
    // reported but does not reject the row.
    const double parts = Val(cells[2]) + Val(cells[3]) + Val(cells[4]) + Val(cells[5]) + Val(cells[6]);
    if (parts != Val(cells[7]))
        report(r, 7, QStringLiteral("Total Tax Deposited as per Challan"), QStringLiteral("Total Amt Mismatch"),
               ChallanCounter::AmtMismatch, false);
    // Challan numbers may have up to 5 digits for category O and 9 otherwise.
    const int chlnMax = m_category == u"O" ? 5 : 9;
    const auto nilFinding = [&] {
        report(r, 16, QStringLiteral("NIL Challan Indicator"), QStringLiteral("Wrong NIL Indicator"),
               ChallanCounter::NilInd);
    };
    // A NIL row must show no deposit in column 7, and its bank columns 8-11 are cleared in the
    // caller's row; any other row must show a deposit.
    const bool nil = IsNil(cells);
    if (!nil) {
        if (!VbTrim(cells[8]).isEmpty())
            ColumnAmtMax(cells[8], 8, 15, r);
        ColumnAmtMax(cells[9], 9, 7, r);
        ColumnDate(cells[10], 10, r);
        if (!VbTrim(cells[11]).isEmpty())
            ColumnAmtMax(cells[11], 11, chlnMax, r);
        if (Val(cells[7]) == 0)
            nilFinding();
    } else {
        if (Val(cells[7]) > 0)
            nilFinding();
        for (int c = 8; c <= 11; ++c)
            cells[c].clear();
    }
    for (int c : {14, 15})
        if (!VbTrim(cells[c]).isEmpty())
            ColumnAmtOpt(cells[c], c, r);
    // The mode may be empty, U or A, in either case.
    const QString mode = VbTrim(cells[13].toUpper());
    if (!mode.isEmpty() && mode != u"U" && mode != u"A")
        report(r, 13, QStringLiteral("Correction Mode"), QStringLiteral("Wrong Correction Mode"), ChallanCounter::Mode);
    // A U row that is not NIL must also carry the last BSR code, date, challan number and deposit
    // total in columns 17-20.
    if (mode == u"U" && !nil) {
        ColumnAmtMax(cells[18], 18, 7, r);
        ColumnDate(cells[19], 19, r);
        ColumnAmtMax(cells[17], 17, chlnMax, r);
        ColumnAmt(cells[20], 20, r);
    }
    // Every row adds to the total, including one with findings.
    m_total += Money::fromDouble(Val(cells[7]));
    return r;
}

} // namespace mendora
