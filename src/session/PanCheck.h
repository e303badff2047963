#pragma once
// The structure check of a permanent account number (PAN), one checker for every editor that
// takes one. The editors differ only in the parameters below; the presets name each use.
#include <QString>
#include <QStringList>

namespace mendora {

struct PanRules {
    bool emptyPasses = false;          // otherwise an empty text fails the length rule
    QStringList acceptedWords;         // ten-character words that pass in any letter case
    QString fourthLetters = QStringLiteral("ABCFGHJLPT");   // allowed holder letters (upper-cased 4th)

    // Deductee editors: empty fails; PANAPPLIED, PANNOTAVBL, PANINVALID pass.
    static PanRules deductee();
    // Salary editors (employee PAN): as the deductee editors, but an empty text passes.
    static PanRules salary();
    // Lender and landlord PANs of the salary editors: GOVERNMENT, NONRESDENT, OTHERVALUE; empty passes.
    static PanRules lenderLandlord();
    // PAN editor: no words pass; empty passes; holder letter "P" only for employee PANs and 24Q.
    static PanRules panEditor(bool employeePanOr24Q);
    // Deductor PAN: PANNOTREQD passes; empty fails.
    static PanRules deductor();
};

// The words that stand in a deductee's PAN field when it has no usable PAN.
inline const QStringList kPanWords = {QStringLiteral("PANAPPLIED"), QStringLiteral("PANNOTAVBL"),
                                      QStringLiteral("PANINVALID")};
// Exact (case-sensitive) membership in kPanWords.
bool IsPanWord(const QString& text);

// True when the text is ten characters of five capital letters (the fourth, upper-cased, one of
// the holder letters), four digits and a capital letter, or one of the accepted words in any case.
bool IsValidPan(const QString& text, const PanRules& rules = PanRules::deductee());

} // namespace mendora
