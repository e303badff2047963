#pragma once
// "Challan Input File (CSI File) selection": asks for the CSI file when a challan of the written
// statement needs one (or fetches it with the CSI download program), then starts the validation
// utility and closes as soon as the utility has started. Both writer windows open it modally.
#include "platform/Services.h"
#include "session/Session.h"
#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mendora {

class frmCSIFile : public QDialog {
    Q_OBJECT
public:
    explicit frmCSIFile(Session& session, QWidget* parent = nullptr);
    ~frmCSIFile() override;

    // Without a CSI file to ask for, starts the utility at once and returns without showing the
    // dialog: Accepted when it started, Rejected when it could not (the user was told).
    int exec() override;

    bool startFailed() const { return m_startFailed; }
    // The validation utility started by this dialog; it outlives the dialog (owned by the
    // application object) and deletes itself when it ends. nullptr when none was started.
    RunningProgram* validationProgram() const { return m_validation; }
    // The CSI download program while the dialog waits for it.
    RunningProgram* downloadProgram() const { return m_download; }

protected:
    void keyPressEvent(QKeyEvent* event) override;   // Esc does nothing
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;   // clicks on the two links

private Q_SLOTS:
    void cmdBrowes_Click();
    void cmdCSIFile_Click();
    void cmdValidate_Click();
    void cmdExit_Click();
    void cmdCancelDownload_Click();
    void lblDownloadCSI_Click();
    void lblNsdlSite_Click();

private:
    enum class Frame { Choosing, Downloading, Waiting };
    void buildControls();
    void applyState();
    bool validate();          // true when the utility started
    void downloadEnded();

    Session& m_session;
    Frame m_frame = Frame::Choosing;
    bool m_startFailed = false;
    QString m_lastChosen;     // the file dialog keeps its last file name within one opening
    QPointer<RunningProgram> m_validation;
    QPointer<RunningProgram> m_download;

    QFrame* m_fraWait = nullptr;
    QLabel* m_lblWait = nullptr;
    QFrame* m_FraCSI = nullptr;
    QLineEdit* m_txtBrowes = nullptr;
    QPushButton* m_cmdBrowes = nullptr;
    QLabel* m_lblNsdlSite = nullptr;
    QLabel* m_lblDownloadCSI = nullptr;
    QLabel* m_lblDownloadWait = nullptr;
    QPushButton* m_cmdCSIFile = nullptr;
    QPushButton* m_cmdValidate = nullptr;
    QPushButton* m_cmdExit = nullptr;
    QPushButton* m_cmdCancelDownload = nullptr;
};

} // namespace mendora
