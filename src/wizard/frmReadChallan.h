#pragma once
// The second step of the spreadsheet correction wizard ("Step 2 of 4 - Challan"): each time the
// window is shown it makes a fresh wizard database, reads the verified workbook's CHALLAN sheet
// through the row checks, stores the rows that may be stored and writes the findings to the error
// list beside the workbook. The grid keeps the rows with findings, their invalid cells marked.
//
// Ending the wizard (Cancel, the close box) closes this window and releases what the wizard
// opened, as the first step does; the rest of the application goes on.
#include "platform/Database.h"
#include "wizard/ChallanSheet.h"
#include "wizard/WizardState.h"
#include <QDialog>
#include <QElapsedTimer>
#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace mendora {

class ChallanGridModel;

class frmReadChallan : public QDialog {
    Q_OBJECT
public:
    // Loads the window (hidden); `state` holds the wizard's variables set by the first step.
    explicit frmReadChallan(WizardState& state, QWidget* parent = nullptr);
    ~frmReadChallan() override;

    // The wizard has ended: the window is closed, its database and the workbook released.
    bool ended() const { return m_ended; }
    qint64 readCount() const { return m_ReadCount; }

    // The step, run (queued) each time the window is shown.
    void Form_Activate();
    // Reads, checks and stores the CHALLAN sheet; false when the reading failed.
    bool DisplayRecords();

    void cmdNext_Click();
    void cmdCancel_Click();
    void cmdHelp1_Click();

    // Esc does not end the wizard; only Cancel and the close box do.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    QWidget* buildHeading();
    QWidget* buildProgressFrame();
    QWidget* buildGridPage();
    QWidget* buildButtonRow();
    void Form_Load();
    void setUpGrids();
    void showCounters(const ChallanRowValidator& validator);
    void showRow(const ChallanRowValidator& validator, const QStringList& cells, const ChallanRowValidator::Result& result);
    void setNextEnabled(bool enabled);
    void showBody();
    void endWizard();

    WizardState& m_state;
    Database m_db;
    ChallanErrorList m_errors;
    ChallanGridModel* m_challanModel = nullptr;
    ChallanGridModel* m_errorModel = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_gridPage = nullptr;

    // Form-level state.
    qint64 m_ReadCount = 0;
    bool m_coverShown = true;    // fmChallan over the grid and the counters
    bool m_nextEnabled = false;
    bool m_running = false;
    QElapsedTimer m_sincePaint;   // since the progress was last painted
    bool m_ended = false;

    // Controls, named as their object names.
    QLabel *Label5 = nullptr, *lblExcelFile = nullptr;
    QFrame* Line2 = nullptr;
    QLabel* lblDetails0 = nullptr;   // lblDetails(0)
    QTableView* flxChallan = nullptr;
    QTableView* flxError = nullptr;
    QFrame* fmChallan = nullptr;
    QLabel *Label8 = nullptr, *lblSrNo = nullptr, *Label9 = nullptr, *lblTdsAmt = nullptr;
    QLabel *Label6 = nullptr, *Label7 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* Label4 = nullptr;
    // The counters of findings, in the order of ChallanCounter.
    std::array<QLabel*, size_t(ChallanCounter::Count)> counterLabels{};
    QFrame* fraSep = nullptr;
    QPushButton *cmdNext = nullptr, *cmdCancel = nullptr, *cmdHelp1 = nullptr;
    QLabel *lblVersion = nullptr, *lblFY = nullptr;
};

} // namespace mendora
