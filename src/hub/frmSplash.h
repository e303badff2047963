#pragma once
// Start-up window: a page of prerequisites, then the disclaimer, then the hub.
#include <QWidget>

class QFrame;
class QPushButton;

namespace mendora {

class Session;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(Session& session, QWidget* parent = nullptr);

private:
    void cmdProceed2_Click();
    void cmdProceed_Click();

    Session& m_session;
    QFrame* fmLogo = nullptr;
    QFrame* fraDisclaimer = nullptr;
    QPushButton* cmdProceed2 = nullptr;
    QPushButton* cmdProceed = nullptr;
};

} // namespace mendora
