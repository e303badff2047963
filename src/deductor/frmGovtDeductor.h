#pragma once
// The government-details form: a second copy of the deductor editor's government frame (fraGovt,
// hidden until shown, without the AIN box) whose OK runs the same government check for the
// wizard's category g_DeductorCategory, sets no flag, and hides the frame when nothing is
// refused. Nothing loads or shows it.
#include <QDialog>
#include <QHash>

class QGroupBox;
class QPushButton;

namespace mendora {

class Session;

class frmGovtDeductor : public QDialog {
    Q_OBJECT
public:
    explicit frmGovtDeductor(Session& session, QWidget* parent = nullptr);

    QGroupBox* fraGovt = nullptr;
    QPushButton* cmdGovt = nullptr;

private:
    void cmdGovt_Click();

    Session& m_session;
    QHash<QString, QWidget*> m_boxes;
};

} // namespace mendora
