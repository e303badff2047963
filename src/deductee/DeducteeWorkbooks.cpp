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

bool AccessCodeAccepted(const QString& typed)
{
    const QString fallback = QString::fromLatin1(kDefaultImportCode);
    const QString code = services().settings
                             ? services().settings->value(QString::fromLatin1(kImportCodeSetting), fallback).toString()
                             : fallback;
    return !code.isEmpty() && VbTrim(typed) == code;
}

} // namespace older

} // namespace mendora
