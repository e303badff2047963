/*
 * Builds the section-code lists for a challan's two combo boxes from the statement's form and
 * period. ChallanSectionCodes picks a base list by form (26Q, 27Q or 24Q, and the letter codes for
 * any other form). It adds later codes only for the newer editor, from the year or quarter they
 * apply. CorrectionSectionCodes appends one empty entry, and SectionListsShowing puts a challan's
 * own codes first when the lists lack them.
 */
#include "challan/ChallanSections.h"

namespace mendora {

QStringList ChallanSectionCodes(const StatementPeriod& p)
{
    // Up to 2009-10 the older editor offers the codes of its time, with no gate.
    const bool older = p.olderLayout();
    QStringList codes;
    if (p.is26Q()) {
        codes = {"193", "194", "94A", "94B", "4BB", "94C", "94D", "4EE", "94F", "94G", "94H", "94I", "94J", "94L"};
        if (!older)
            codes << QStringLiteral("2AA");
    } else if (p.is27Q()) {
        codes = {"94E", "195", "96A", "96B", "96C", "96D"};
        if (!older && p.from(2011))
            codes << QStringLiteral("4LB");
        if (!older && p.from(2012))
            codes << QStringLiteral("4LC");
    } else if (p.is24Q()) {
        codes = {"92A", "92B"};
    } else {
        codes = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
        // J and K are gated by a quarter of 2012 rather than by a whole year, and they always come
        // in together.
        if (!older && p.fromQuarterOf(2012, 2))
            codes << QStringLiteral("J") << QStringLiteral("K");
    }
    return codes;
}

QStringList CorrectionSectionCodes(const StatementPeriod& p)
{
    return ChallanSectionCodes(p) << QString();
}

ChallanSectionLists SectionListsShowing(const StatementPeriod& p, const QString& filed, const QString& stored)
{
    ChallanSectionLists lists{ChallanSectionCodes(p), CorrectionSectionCodes(p)};
    // Stored is checked against the Correction list, which already holds the empty entry, so an
    // empty stored code is never prepended. The filed code is prepended after it, so when both are
    // foreign the filed one ends up first. When filed equals stored, the code is added to
    // Correction only once.
    if (!stored.isEmpty() && !lists.correction.contains(stored))
        lists.correction.prepend(stored);
    if (!filed.isEmpty() && !lists.submitted.contains(filed)) {
        lists.submitted.prepend(filed);
        if (!lists.correction.contains(filed))
            lists.correction.prepend(filed);
    }
    return lists;
}

} // namespace mendora
