#pragma once
// The salary spreadsheet import window: the choice of a workbook and of its "Salary_Corrected"
// sheet, the import of that sheet (salary/SalaryImport.h), the template viewer, and Exit; leaving
// the window hands back to the salary editor that opened it.
#include "platform/Workbook.h"
#include "salary/SalaryTemplate.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mendora {

class Session;

class frmImportSalaryDetails : public QDialog {
    Q_OBJECT
public:
    explicit frmImportSalaryDetails(Session& session, QWidget* parent = nullptr);

    bool importEnabled() const { return m_importEnabled; }

private:
    void btnBrowseSalary_Click();
    void Command1_Click();
    void btnImportSalary_Click();
    void btnImportExitSalary_Click();
    void ImportSalarySheet(const QString& sheetName);
    bool listSheets(const QString& path);
    void setWaiting(bool waiting);

    Session& m_session;
    QLineEdit* txtFileNameSalary = nullptr;
    QComboBox* cmbSheetSalary = nullptr;
    QLabel* lblWait = nullptr;
    QLabel* lblSkippedSheets = nullptr;   // the sheets of the workbook no list offers, and why
    QPushButton* btnBrowseSalary = nullptr;
    QPushButton* btnImportSalary = nullptr;
    QPushButton* btnImportExitSalary = nullptr;
    QPushButton* Command1 = nullptr;
    bool m_importEnabled = true;
    QString m_listedPath;   // the workbook whose sheets the list offers
    QList<Workbook::SkippedSheet> m_skipped;   // its sheets that are no worksheets
};

// Shows the import window modally. When it is left, however it was closed, and g_SalaryCaller
// names a salary editor ("frmSalary", "frmSalary1314", "frmSalary1819"), `reopenCaller` gets that
// name to show the editor again, freshly loaded; otherwise the user is back at the hub and
// `backToHub` runs.
void RunSalaryImport(Session& session, QWidget* hub, const std::function<void(const QString& caller)>& reopenCaller,
                     const std::function<void()>& backToHub = {});

} // namespace mendora
