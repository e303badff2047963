#pragma once
// The government-details form: a second copy of the deductor editor's government frame (fraGovt,
// hidden until shown, without the AIN box) whose OK runs the same government check for the
// wizard's category g_DeductorCategory, sets no flag, and hides the frame when nothing is
// refused. Nothing loads or shows it.
#include <QDialog>

class QGroupBox;

namespace mendora {

class Session;

class frmGovtDeductor : public QDialog {
    Q_OBJECT
public:
    explicit frmGovtDeductor(Session& session, QWidget* parent = nullptr);

private:
    void cmdGovt_Click();

    Session& m_session;
    QGroupBox* fraGovt = nullptr;
};

} // namespace mendora
