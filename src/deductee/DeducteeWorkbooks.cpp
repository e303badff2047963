/*
 * Holds one process-wide DeducteeWorkbooks, replaced by SetDeducteeWorkbooks and read through
 * InstalledDeducteeWorkbooks, and checks a typed import access code.
 */
#include "deductee/DeducteeWorkbooks.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

DeducteeWorkbooks& installed()
{
    static DeducteeWorkbooks workbooks;
    return workbooks;
}

} // namespace

void SetDeducteeWorkbooks(DeducteeWorkbooks workbooks) { installed() = std::move(workbooks); }

const DeducteeWorkbooks& InstalledDeducteeWorkbooks() { return installed(); }

namespace older {

std::optional<bool> AccessCodeAccepted(const QString& typed)
{
    // An absent setting gives no answer; an empty code accepts nothing, and the typed value is
    // compared trimmed.
    const std::optional<QString> code =
        SettingToUse(QString::fromLatin1(kImportCodeSetting), QString::fromLatin1(kDefaultImportCode));
    if (!code)
        return std::nullopt;
    return !code->isEmpty() && VbTrim(typed) == *code;
}

} // namespace older

} // namespace mendora
