/*
 * A standalone dialog holding a second government frame, built without the AIN box and hidden at
 * first. Its OK reads the boxes back and runs CheckGovernmentDetails for the session's
 * g_DeductorCategory. A pass hides the frame; a refusal shows its message and moves the focus.
 */
#include "deductor/frmGovtDeductor.h"
#include "deductor/DeductorValidation.h"
#include "deductor/DeductorWidgets.h"
#include "platform/Services.h"
#include "session/Session.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace mendora {

frmGovtDeductor::frmGovtDeductor(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_session(session)
{
    setObjectName(QStringLiteral("frmGovtDeductor"));
    setWindowTitle(QStringLiteral("Form1"));
    auto* v = new QVBoxLayout(this);
    fraGovt = BuildGovtFrame(this, session.period(), {QStringLiteral("txtAINNo")});
    v->addWidget(fraGovt);
    fraGovt->hide();
    connect(fraGovt->findChild<QPushButton*>(QStringLiteral("cmdGovt")), &QPushButton::clicked, this, &frmGovtDeductor::cmdGovt_Click);
}

void frmGovtDeductor::cmdGovt_Click()
{
    // The refusal's showFrame goes unused here: only its message and focus box are acted on.
    const auto r = CheckGovernmentDetails(m_session.g_DeductorCategory, ReadDeductorBoxes(this));
    if (!r) {
        fraGovt->hide();
        return;
    }
    ShowValidationMessage(r->message);
    // The focus moves only to a box that is visible and enabled within this dialog.
    if (QWidget* w = r->focus.isEmpty() ? nullptr : findChild<QWidget*>(r->focus); w && w->isVisibleTo(this) && w->isEnabledTo(this))
        w->setFocus();
}

} // namespace mendora
