/*
 * Fills the Form 27A cover document and writes it as an RTF file. A builder starts from the
 * built-in template, and build() swaps in the RFormat.sys document when that file opens. build()
 * then replaces each @ placeholder in turn with a value from the parameter row, the deductor row,
 * the session or the control totals in the WriterState. Each replacement goes through RtfText,
 * which finds the placeholder in the visible text and edits the RTF source behind it.
 */
#include "writer/Form27A.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace mendora {

// Numeric input is padded to two digits before the lookup, so "7" and "07" both find "07". Text
// that is not numeric is looked up as it stands, and a code missing from the table, such as "45",
// gives "--".
QString StateCode(const QString& strState)
{
    static const QHash<QString, QString> names = {
        {"01", "ANDAMAN AND NICOBAR ISLANDS"}, {"02", "ANDHRA PRADESH"}, {"03", "ARUNACHAL PRADESH"}, {"04", "ASSAM"},
        {"05", "BIHAR"}, {"06", "CHANDIGARH"}, {"07", "DADRA & NAGAR HAVELI"}, {"08", "DAMAN & DIU"}, {"09", "DELHI"},
        {"10", "GOA"}, {"11", "GUJARAT"}, {"12", "HARYANA"}, {"13", "HIMACHAL PRADESH"}, {"14", "JAMMU & KASHMIR"},
        {"15", "KARNATAKA"}, {"16", "KERALA"}, {"17", "LAKHSWADEEP"}, {"18", "MADHYA PRADESH"}, {"19", "MAHARASHTRA"},
        {"20", "MANPUR"}, {"21", "MEGHALAYA"}, {"22", "MIZORAM"}, {"23", "NAGALAND"}, {"24", "ORISSA"},
        {"25", "PONDICHERRY"}, {"26", "PUNJAB"}, {"27", "RAJASTHAN"}, {"28", "SIKKIM"}, {"29", "TAMILNADU"},
        {"30", "TRIPURA"}, {"31", "UTTAR PRADESH"}, {"32", "WEST BENGAL"}, {"33", "CHHATTISHGARH"}, {"34", "UTTARANCHAL"},
        {"35", "JHARKHAND"}, {"36", "TELANGANA"}, {"37", "LADAKH"}, {"99", "99-FOR NRI"}};
    const QString code = IsNumeric(strState) ? Format(Val(strState), u"00") : strState;
    return names.value(code, QStringLiteral("--"));
}

// An empty path, or one already ending in .rtf in any letter case, comes back unchanged. Otherwise
// the text after the last dot is replaced only when that dot lies after the last slash or
// backslash: "C:/out/f27a.txt" gives "C:/out/f27a.rtf", while "C:/out.v2/f27a" gives
// "C:/out.v2/f27a.rtf".
QString Form27AOutputPath(const QString& form27APath)
{
    const QFileInfo info(form27APath);
    if (form27APath.isEmpty() || info.suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0)
        return form27APath;
    const int dot = int(form27APath.lastIndexOf(QLatin1Char('.')));
    const int sep = int(qMax(form27APath.lastIndexOf(QLatin1Char('/')), form27APath.lastIndexOf(QLatin1Char('\\'))));
    return (dot > sep ? form27APath.left(dot) : form27APath) + QStringLiteral(".rtf");
}

// The font and colour tables sit in groups that RtfText skips, and it ignores the joining
// newlines. Each @ name therefore stands in the visible text between \tab or \par words and can be
// found as a whole.
QString BuiltInForm27ATemplate()
{
    const QStringList body = {
        QStringLiteral("\\pard\\qc\\b\\fs28 Form 27A\\b0\\fs16\\par"),
        QStringLiteral("\\pard\\qc Form for furnishing information with the statement of deduction / collection of tax at source ( tick whichever is applicable ) filed on computer media for the period (dd/mm/yyyy)\\par"),
        QStringLiteral("\\pard From\\tab @From\\tab To\\tab @To\\par"),
        QStringLiteral("1.\\par"),
        QStringLiteral("(a) Tax Deduction Account No.\\tab @TAN\\tab (d) Financial Year\\tab @FinYear\\par"),
        QStringLiteral("(b) Permanent Account No.\\tab @PAN\\tab (e) Assessment  Year\\tab @AssYear\\par"),
        QStringLiteral("(c) Form No.\\tab @mForm\\tab (f) Previous Receipt Number\\tab @RRRNo\\par"),
        QStringLiteral("2. Particulars of the deductor / collector\\par"),
        QStringLiteral("(a) Name\\tab @CoName\\par"),
        QStringLiteral("(b) Type of deductor*\\tab @Type\\par"),
        QStringLiteral("(c) Branch / division (if any)\\par"),
        QStringLiteral("(d) Address\\par"),
        QStringLiteral("\\tab Flat No.\\tab @CoAdd1\\par"),
        QStringLiteral("\\tab Name of the Premises / Building\\tab @CoAdd2\\par"),
        QStringLiteral("\\tab Road / Street / Lane\\tab @CoAdd3\\par"),
        QStringLiteral("\\tab Area / Location\\tab @CoAdd4\\par"),
        QStringLiteral("\\tab Town / City / District\\tab @CoAdd5\\par"),
        QStringLiteral("\\tab State\\tab @CoState\\par"),
        QStringLiteral("\\tab Pin code\\tab @CoPin\\par"),
        QStringLiteral("\\tab Telephone No.\\tab @CoPhone\\par"),
        QStringLiteral("\\tab E-mail\\tab @Coemail\\par"),
        QStringLiteral("3. Name of the person responsible for deduction / collection of tax\\par"),
        QStringLiteral("(a) Name\\tab @Pname\\par"),
        QStringLiteral("(b) Address\\par"),
        QStringLiteral("\\tab Flat No.\\tab @PAdd1\\par"),
        QStringLiteral("\\tab Name of the Premises / Building\\tab @PAdd2\\par"),
        QStringLiteral("\\tab Road / Street / Lane\\tab @PAdd3\\par"),
        QStringLiteral("\\tab Area / Location\\tab @PAdd4\\par"),
        QStringLiteral("\\tab Town / City / District\\tab @PAdd5\\par"),
        QStringLiteral("\\tab State\\tab @Pstate\\par"),
        QStringLiteral("\\tab Pin code\\tab @PPin\\par"),
        QStringLiteral("\\tab Telephone No.\\tab @PPhone\\par"),
        QStringLiteral("\\tab E-mail\\tab @Pemail\\par"),
        QStringLiteral("4. Control totals\\par"),
        QStringLiteral("Sr. No\\tab No. of deductee / party records\\tab Amount paid Rs.\\tab Tax deducted / collection Rs.\\tab Tax deposited (Total challan amount) Rs.\\par"),
        QStringLiteral("1.\\tab @NoPerson\\tab @GrossAmt\\tab @TdsAmt\\tab @ChlnAmt\\par"),
        QStringLiteral("5. Total Number of Annexures enclosed\\par"),
        QStringLiteral("6. Other Information\\par"),
        QStringLiteral("I, @Pname1 , hereby certify that all the particulars furnished above are correct and complete\\par"),
        QStringLiteral("Place : @Place\\tab Signature of person for deducting / collecting tax at source\\par"),
        QStringLiteral("Date   : @TodayDate\\tab Name & designation of person responsible for deducting / collecting tax at source \\par"),
        QStringLiteral("\\tab @Pname2\\par"),
        QStringLiteral("\\tab @Designation\\par"),
    };
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}{\\colortbl;\\red0\\green0\\blue0;}\n\\f0\\cf1\\fs16\n")
        + body.join(QLatin1Char('\n')) + QStringLiteral("\n}");
}

// The built-in template is what a build keeps when RFormat.sys cannot be opened.
Form27ABuilder::Form27ABuilder() : m_doc(BuiltInForm27ATemplate()) {}

// The match ignores letter case and must not run on into a longer name; when nothing matches, the
// document is left unchanged. Each replacement reparses the whole source, so positions found
// before it are stale.
void Form27ABuilder::replacePlaceholder(const QString& placeholder, const QString& value)
{
    const int pos = m_doc.findWhole(placeholder);
    if (pos >= 0)
        m_doc.replacePlain(pos, int(placeholder.size()), value);
}

// Trailing zeros, and then a bare dot, are cut only when a dot is present, so "1200" keeps its
// zeros. If the text is "1250.5000" the result is "1250.5", "300.0000" gives "300", and "-0.0000"
// gives "-0", which becomes "0".
static QString plainAmount(const Money& m)
{
    QString s = m.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

bool Form27ABuilder::build(Session& s, const WriterState& w)
{
    // The form's dates are written in the user's format: nothing is built without it.
    const std::optional<QString> dateFormat = ShortDateFormatToUse();
    if (!dateFormat)
        return false;
    // A template that opens replaces the whole current document. When it is missing or unreadable,
    // the user is told and the build goes on with the document already held.
    QFile tmpl(ProgramPath(QStringLiteral("RFormat.sys")));
    if (tmpl.exists() && tmpl.open(QIODevice::ReadOnly)) {
        m_doc.setSource(DecodeCp1252(tmpl.readAll()));
        tmpl.close();
    } else {
        ShowMessage(QStringLiteral("System File for Form27A is missing"), kDefaultTitle, MsgIcon::Critical);
    }

    // RParameter is preferred, and Parameter is read only when it gives no row. With neither row,
    // every dv value is empty.
    std::optional<QVariantMap> row = s.g_WorkDb.firstRow(QStringLiteral("SELECT * FROM RParameter"));
    if (!row) row = s.g_WorkDb.firstRow(QStringLiteral("SELECT * FROM Parameter"));
    const QVariantMap d = row.value_or(QVariantMap());
    const QVariantMap& g = w.deductorRow;
    auto dv = [&](const char* name) { return NullToEmpty(RowValue(d, QLatin1String(name))); };
    auto gv = [&](const char* name) { return NullToEmpty(RowValue(g, QLatin1String(name))); };
    const QString& shortDate = *dateFormat;
    const QDate today = Today();

    // The pairs are applied in this order, each to the first whole match. Since a match may not be
    // followed by a letter or digit, "@PName" fills "@Pname" and passes over "@Pname1", which
    // "@PName1" fills next. The previous receipt number wins when it is set.
    const QList<QPair<QString, QString>> values = {
        {"@From", ShortDateText(s.g_QtrStart, shortDate)},
        {"@To", ShortDateText(s.g_QtrEndCopy, shortDate)},
        {"@TAN", dv("tan")},
        {"@PAN", dv("pan")},
        {"@Branch", dv("branch")},
        {"@mForm", s.g_FormNo},
        {"@FinYear", s.g_FY},
        {"@AssYear", s.g_AYCode},
        {"@RRRNo", s.g_PrevRRRNo.isEmpty() ? s.g_RRRNo : s.g_PrevRRRNo},
        {"@CoName", dv("coname")},
        {"@Type", dv("status")},
        {"@CoAdd1", gv("add1")}, {"@CoAdd2", gv("add2")}, {"@CoAdd3", gv("add3")}, {"@CoAdd4", gv("add4")}, {"@CoAdd5", gv("add5")},
        {"@CoState", StateCode(gv("state"))},
        {"@CoPin", gv("pin")},
        {"@CoPhone", gv("Costdcode") + QLatin1Char('-') + gv("Cotelno")},
        {"@Coemail", gv("Coemailid")},
        {"@PName", gv("person")}, {"@PName1", gv("person")}, {"@PName2", gv("person")},
        {"@PAdd1", gv("padd1")}, {"@PAdd2", gv("padd2")}, {"@PAdd3", gv("padd3")}, {"@PAdd4", gv("padd4")}, {"@PAdd5", gv("padd5")},
        {"@PState", StateCode(gv("pstate"))},
        {"@PPin", dv("ppin")},
        {"@PPhone", dv("pstdcode") + QLatin1Char('-') + dv("ptelno")},
        {"@Pemail", dv("pemailid")},
        {"@Designation", dv("desig")},
        {"@Place", dv("add5")},
        {"@TodayDate", FormatDate(today, u"dd/mm/yyyy")},
        {"@ChlnAmtC2", plainAmount(w.chlnAmtC2)},
        {"@NoPersonC3", QString::number(w.noPersonC3)},
        {"@GrossAmtC3", plainAmount(w.grossAmtC3)},
        {"@TdsAmtC3", plainAmount(w.tdsAmtC3)},
        {"@ChlnAmtC3", plainAmount(w.chlnAmtC3)},
        {"@NoPersonC4", QString::number(w.noPersonC4)},
        {"@NoPersonC5", QString::number(w.noPersonC5)},
        {"@NoPersonC9", QString::number(w.noPersonC9)},
        {"@GrossAmtC9", plainAmount(w.grossAmtC9)},
        {"@TdsAmtC9", plainAmount(w.tdsAmtC9)},
        {"@ChlnAmtC9", plainAmount(w.chlnAmtC9)},
    };
    for (const auto& [placeholder, value] : values)
        replacePlaceholder(placeholder, value);

    // Failing to open or to close the file shows the message and returns false.
    const QString out = Form27AOutputPath(w.form27APath);
    LineWriter file(out);
    bool ok = file.open();
    if (ok) {
        file.write(m_doc.source());
        ok = file.close();
    }
    if (!ok) {
        ShowMessage(QStringLiteral("Please close Form27A and try again"), kDefaultTitle, MsgIcon::Critical);
        return false;
    }
    return true;
}

} // namespace mendora
