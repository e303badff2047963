#pragma once
// The deductor details editor: the corrected deductor and its responsible person (the filed row
// while no correction is stored), the new deductor type while the filed type is an old code, and
// the two detail frames (government details, alternate contacts). A thin window over
// deductor/DeductorScreen.h, DeductorValidation.h and DeductorSave.h: the controls are built from
// the tables of DeductorRows() and their values move through a DeductorScreen. Controls are found
// by object name.
#include "deductor/DeductorScreen.h"
#include <QDialog>
#include <QList>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace mendora {

class Session;
struct DeductorRefusal;

class frmDeductor : public QDialog {
    Q_OBJECT
public:
    explicit frmDeductor(Session& session, QWidget* parent = nullptr);
    ~frmDeductor() override;

    // True when the text holds a character whose code lies outside 32..127; mRow and mCol take no part.
    bool ColumnInvalidHash(const QString& mname, int mRow, int mCol) const;

    // Clears the type list and fills it anew: "Central Government" and "State Government" for the
    // letter "S", "A" or "C", the other fourteen types for any other letter. Nothing calls it.
    void RefillStatusList(const QString& letter);

    // What the window shows and holds (for the tests).
    bool editing() const { return m_editing; }
    DeductorScreen screenValues() const;
    // The frame in front ("fraGovt", "fraAlternateInfo"), "" while the main frame shows.
    QString frontFrame() const;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    QWidget* buildMainPage();
    QGroupBox* buildGovtFrame();
    QGroupBox* buildAltFrame();
    void Form_Load();
    void showScreen(const DeductorScreen& screen);
    void selectStatusType(int typeIndex);
    void applyState();

    void cmbStatus_Click(int index);
    void cmbMinistry_Click(int index);
    void cmdAdditional_Click();
    void cmdAltInfo_Click();
    void cmdExit_Click();
    void cmdHelp_Click();
    void cmdModify_Click();
    void cmdGovt_Click();
    void cmdOKAlt_Click();
    bool ValidateDeductor();
    void saveChanges();
    void txtPan_LostFocus();
    void refuse(const DeductorRefusal& r);
    void bringForward(QWidget* frame);
    void hideFrame(QWidget* frame);
    void undoTypeChoice();

    Session& m_session;
    DeductorLoad m_stored;              // what is stored: Cancel and closing return the type list to it

    // Window state, decided here and pushed to the controls by applyState().
    bool m_editing = false;
    bool m_loadFailed = false;           // the stored row could not be read: nothing may be saved over it
    bool m_additionalShown = false;
    bool m_otherMinistryShown = false;
    QList<QWidget*> m_frontFrames;       // detail frames over the main frame, the front one last
    bool m_filling = false;              // controls set from a screen: no list handling

    QStackedWidget* m_stack = nullptr;
    QWidget* m_mainPage = nullptr;

    // Controls, named as their object names.
    QFrame* fmC1 = nullptr;
    QComboBox *cmbStatus = nullptr, *cmbMinistry = nullptr;
    QLineEdit *txtPan = nullptr, *txtOtherMinistry = nullptr;
    QPushButton *cmdAdditional = nullptr, *cmdAltInfo = nullptr, *cmdHelp = nullptr, *cmdExit = nullptr,
                *cmdModify = nullptr, *cmdGovt = nullptr, *cmdOKAlt = nullptr;
    QGroupBox *fraGovt = nullptr, *fraAlternateInfo = nullptr;
};

} // namespace mendora
