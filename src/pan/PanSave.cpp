/*
 * Checks and then writes the PAN and reason editor's grid. Both steps read each row's value
 * through PanGridEdits, which lays typed and repeated values over the stored ones, and they walk
 * rows with PanGridSource::forEach, which stops when the callback returns false. The PAN modes
 * update one column per row directly. The reasons mode goes through a CorrectionWriter over
 * SplSection, RSection and RCertNo, indexed by ReasonColumn, and InsertReasonFromTran uses the
 * same writer for a single Tran row.
 */
#include "pan/PanSave.h"
#include "deductee/CorrectionWriter.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

// An invalid QVariant and a Null one count alike as Null.
bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

PanSaveRefusal Refusal(qint64 row, bool firstPass, const QString& text, const QString& title, MsgIcon icon)
{
    PanSaveRefusal r;
    r.row = row;
    r.firstPass = firstPass;
    r.text = text;
    r.title = title;
    r.icon = icon;
    return r;
}

// Sections whose rows may carry the reason "S".
bool TakesFlagS(const QString& section)
{
    // A row without a section takes "S" as well.
    return section.isEmpty() || section == QLatin1String("195") || section == QLatin1String("94J");
}

bool Form26ASubmitted(Database& db, PanMode mode, const PanGridRow& row)
{
    // An employee's row counts as submitted when any Tran row with the employee's filed PAN has
    // UpdMode "F".
    if (mode == PanMode::EmployeePan)
        // A salary record is tied to its deduction rows by the employee's PAN.
        return db.scalar(QStringLiteral("SELECT 1 FROM Tran WHERE Pan = ? AND UpdMode = 'F' LIMIT 1"), {row.filed}).isValid();
    return row.updMode == QLatin1String("F");
}

// Reasons mode: whether the save writes the row's reason (typed or repeated into its reason or
// its certificate); what was not typed over keeps its stored value.
bool WritesReason(const PanGridEdits& edits, qint64 i, const PanGridRow& row, bool certificates)
{
    // With the certificate column, typing only a certificate also writes the row's reason.
    return edits.touched(i, kColCorrected, row) || (certificates && edits.touched(i, kColCertificate, row));
}

// The columns the reasons mode writes, in the order of the writer's run.
enum ReasonColumn { kReason, kSection, kCertificate };

CorrectionWriter ReasonWriter(Database& db, const StatementPeriod& period)
{
    // The three names follow the order of ReasonColumn: values[kReason] goes to SplSection,
    // values[kSection] to RSection and values[kCertificate] to RCertNo.
    return CorrectionWriter(db, period, {{QStringLiteral("SplSection")}, {QStringLiteral("RSection")}, {QStringLiteral("RCertNo")}},
                            kPanEditorReasons);
}

void InsertReason(CorrectionWriter& writer, Database& db, qint64 tranRowId, const QString& reason,
                  const std::optional<QString>& certificate)
{
    std::optional<CorrectionTarget> target = writer.targetOfTranRow(tranRowId);
    // A Tran row the writer finds no target for gets no correction.
    if (!target)
        return;
    // A correction row of its own, whatever the row holds already.
    target->existing.reset();
    // Without a certificate, only the reason is marked given, and the section and certificate stay
    // Null and are not written.
    QList<QVariant> values = {reason, QVariant(), QVariant()};
    GivenMask given = GivenBit(kReason);
    if (certificate) {
        // The section is taken from the Tran row itself.
        values[kSection] = db.scalar(QStringLiteral("SELECT Section FROM Tran WHERE rowid = ?"), {tranRowId});
        values[kCertificate] = *certificate;
        given |= GivenBit(kSection) | GivenBit(kCertificate);
    }
    writer.modify(*target, GivenValues{values, given});
}

} // namespace

std::optional<PanSaveRefusal> CheckPanGrid(Database& db, PanGridSource& grid, const PanGridEdits& edits)
{
    const PanMode mode = grid.mode();
    const StatementPeriod& period = grid.period();
    const PanRules rules = PanEditorRules(mode, period);
    const bool certificates = HasCertificateColumn(mode, period);
    // The callbacks set this. Once it is set they return false, which stops the walk at that row.
    std::optional<PanSaveRefusal> refusal;

    grid.forEach([&](qint64 i, const PanGridRow& row) {
        if (row.deleted())
            return true;
        const QString value = edits.value(i, kColCorrected, row);
        if (IsPanMode(mode)) {
            // The PAN is put in capitals before the check, as the save stores it.
            if (!IsValidPan(value.toUpper(), rules))
                refusal = Refusal(i, true, kInvalidPan, kDefaultTitle, MsgIcon::Warning);
        } else if (WritesReason(edits, i, row, certificates) && !IsValidReason(VbTrim(value).toUpper(), period)) {
            // A reason typed and left unchecked (the entry cancelled, the box closed): the save
            // checks it as leaving the box does.
            refusal = Refusal(i, true, kNotValidReason, kDefaultTitle, MsgIcon::None);
            refusal->emptiesCell = true;
        } else if (VbTrim(value).toUpper() == QLatin1String("S") && !TakesFlagS(row.section)) {
            refusal = Refusal(i, true, kFlagSNotApplicable + row.amount.toUpper(), kDefaultTitle, MsgIcon::None);
        }
        return !refusal;
    });
    // The second pass runs only when the first passes every row, so an invalid PAN on the last row
    // is reported before a blank certificate on the first.
    if (refusal)
        return refusal;

    grid.forEach([&](qint64 i, const PanGridRow& row) {
        if (row.deleted())
            return true;
        const QString value = edits.value(i, kColCorrected, row);
        if (certificates) {
            // For example, reason "A" with an empty certificate gives kCertificateBlank, and
            // reason "B" with a certificate gives kFlagAMandatory.
            const bool flagA = value.toUpper() == QLatin1String("A");
            const bool certificate = !VbTrim(edits.value(i, kColCertificate, row)).isEmpty();
            if (flagA && !certificate)
                refusal = Refusal(i, false, kCertificateBlank, kPanTitle, MsgIcon::Information);
            else if (!flagA && certificate)
                refusal = Refusal(i, false, kFlagAMandatory, kPanTitle, MsgIcon::Information);
        }
        // Form 26A is tested in every mode, for rows whose Correction cell is not empty, and only
        // after the certificate test passes.
        if (!refusal && !value.isEmpty() && Form26ASubmitted(db, mode, row))
            refusal = Refusal(i, false, kForm26ASubmitted, kPanTitle, MsgIcon::Information);
        return !refusal;
    });
    return refusal;
}

void InsertReasonFromTran(Database& db, const StatementPeriod& period, qint64 tranRowId, const QString& reason,
                          const std::optional<QString>& certificate)
{
    CorrectionWriter writer = ReasonWriter(db, period);
    InsertReason(writer, db, tranRowId, reason, certificate);
}

void SavePanGrid(Database& db, PanGridSource& grid, const PanGridEdits& edits)
{
    const PanMode mode = grid.mode();
    const bool certificates = HasCertificateColumn(mode, grid.period());
    // These are used only by the PAN modes; the reasons mode writes through the writer.
    const QString table = mode == PanMode::EmployeePan ? QStringLiteral("Salary") : QStringLiteral("Tran");
    const QString target = mode == PanMode::EmployeePan ? QStringLiteral("NewPan") : QStringLiteral("PartyRef");

    // The commit comes after the last row, and an exception thrown before it skips the commit.
    Transaction transaction(db);
    CorrectionWriter writer = ReasonWriter(db, grid.period());
    grid.forEach([&](qint64 i, const PanGridRow& row) {
        if (IsPanMode(mode)) {
            const QString pan = edits.value(i, kColCorrected, row).toUpper();
            const QVariant value = pan.isEmpty() ? QVariant() : QVariant(pan);
            // Unchanged rows are not written. A stored "abcde1234f" differs from the capitals
            // "ABCDE1234F", so it is rewritten.
            const bool same = IsNull(value) ? IsNull(row.correctedStored)
                                            : !IsNull(row.correctedStored) && row.correctedStored.toString() == pan;
            if (!same)
                db.update(table, {{target, value}}, QStringLiteral("rowid = ?"), {row.rowId});
            return true;
        }

        // Reasons: what was not typed over keeps its stored value exactly.
        if (row.deleted())
            return true;
        if (!WritesReason(edits, i, row, certificates))
            return true;
        const QString reason = VbTrim(edits.value(i, kColCorrected, row)).toUpper();
        QString certificate = VbTrim(edits.value(i, kColCertificate, row)).toUpper();
        if (certificate.isNull())
            certificate = QStringLiteral("");   // an empty certificate cell is stored as the empty text

        // When there is no correction row, an empty reason writes nothing.
        if (row.correctionRowId == 0) {
            if (!reason.isEmpty())
                InsertReason(writer, db, row.rowId, reason, certificates ? std::optional<QString>(certificate) : std::nullopt);
            return true;
        }
        QList<QVariant> values = {QVariant(), QVariant(), QVariant()};
        // The reason is always marked given, so an emptied reason is passed as Null.
        GivenMask given = GivenBit(kReason);
        if (!reason.isEmpty()) {
            values[kReason] = reason;
            if (certificates) {
                // The section is filled only when the correction row has none. It comes from the
                // Tran row's section and is Null when that section is empty.
                if (IsNull(row.correctionSection)) {
                    values[kSection] = row.tranSection.isEmpty() ? QVariant() : QVariant(row.tranSection);
                    given |= GivenBit(kSection);
                }
                values[kCertificate] = certificate;
                given |= GivenBit(kCertificate);
            }
        } else if (certificates) {
            // The certificate belongs to the reason: without a corrected reason the filed one is
            // written, and with it the filed certificate.
            given |= GivenBit(kCertificate);
        }
        if (const std::optional<CorrectionTarget> target = writer.targetOfTranRow(row.rowId))
            writer.modify(*target, GivenValues{values, given});
        return true;
    });
    transaction.commit();
}

} // namespace mendora
