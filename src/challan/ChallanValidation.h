#pragma once
// The checks of the challan editor's Save before the correction is stored: one rule after the
// other in a fixed order, by the statement's year and quarter, the deductor type and the
// challan's matching status. The first rule that fails ends the run. The newer editor's rules
// apply from 2010-11; up to 2009-10 the older editor's variant applies.
//
// Besides its result it reports what it changes on the screen: the nil indicator it settles
// (settling "Y" empties the boxes of the nil rule, and the later rules see them empty), the
// refreshed amount allocated to deductees, and the allocated amounts it sets back to "0".
//
// Window use:
//   DbChallanLookups lookups(session.g_WorkDb);
//   const auto v = ValidateChallan(input, session.period(), session.g_RevDeductorStatus, lookups);
//   if (v.nilIndicator) select *v.nilIndicator in cmbNilChln and apply NilChallanRule(...) without
//                       its `emptied` list;
//   for (name, text) in v.emptied: set the box's text;
//   if (v.totalDeducted) txtTotDed <- PlainNumber(*v.totalDeducted);
//   show each of v.messages in order; then set each of v.afterMessages;
//   focus v.focus when it can take the focus;
//   Pass: save.  Ask: ask v.question; Yes saves.  Refuse: stay.
#include "platform/Text.h"
#include "challan/ChallanAllocation.h"
#include "challan/ChallanFields.h"
#include "session/ValidationMessage.h"
#include "platform/Money.h"
#include "session/StatementPeriod.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace mendora {

struct ChallanValidationInput {
    ChallanBoxes boxes;
    QString selectedItem;          // text of the selected lstChallan item (Period)
    bool addMode = false;          // m_AddMode
    bool matched = false;          // m_ChallanMatched
    QString longStatus;            // lblChallanMatchingIndicator
    QString shortStatus;           // lblChallanMatchingIndicatorS
    Money storedCorrectionTotal;   // m_StoredCorrectionTotal
};

struct ChallanValidation {
    enum class Result { Pass, Refuse, Ask };
    Result result = Result::Refuse;
    QList<ValidationMessage> messages;    // to show in order (a refusal, or both allocation notices)
    QString focus;                        // object name of the control to focus, or ""
    QString concerns;                     // the box a refusal is about, brought into view wherever the focus goes
    std::optional<ValidationMessage> question;   // Ask: Yes saves, No stays
    // Changes for the window, whatever the result:
    std::optional<QString> nilIndicator;  // the entry cmbNilChln takes
    std::optional<Money> totalDeducted;   // txtTotDed after the allocation was recomputed
    QStringList emptied;                  // boxes the settled nil indicator "Y" empties, in order
    QList<QPair<QString, QString>> afterMessages;   // box texts set once the messages were shown
};

// today: the current date (the deposit date may not be later); shortDateFormat: the format in
// which the start of the financial year is written in its message.
ChallanValidation ValidateChallan(const ChallanValidationInput& input, const StatementPeriod& period,
                                  const QString& revDeductorStatus, ChallanLookups& lookups, const QDate& today,
                                  const QString& shortDateFormat);
// The same with today's date and the short date format of the installed services.
ChallanValidation ValidateChallan(const ChallanValidationInput& input, const StatementPeriod& period,
                                  const QString& revDeductorStatus, ChallanLookups& lookups);

} // namespace mendora
