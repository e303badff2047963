#pragma once
// The challan import window: the choice of a workbook and the import of its "Challan_Addition"
// sheet as added challans (challan/ChallanImport.h). Opened modally by the newer challan editor.
#include "platform/Workbook.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mendora {

class Session;

class frmImport : public QDialog {
    Q_OBJECT
public:
    explicit frmImport(Session& session, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnBrowse_Click();
    void btnImport_Click();
    void ImportChallanRows();
    // Names the sheets of the workbook listed that no list offers (none: hidden).
    void showSkippedSheets(const QList<Workbook::SkippedSheet>& skipped);

    Session& m_session;
    QString m_chosenFile;   // the file dialog's last choice; a cancelled dialog gives it again
    QList<Workbook::SkippedSheet> m_skipped;   // those of the workbook whose sheets are offered

    QLabel *Label3 = nullptr, *Label2 = nullptr, *lblWait = nullptr, *lblSkippedSheets = nullptr;
    QLineEdit* txtFileName = nullptr;
    QComboBox* cmbSheet = nullptr;
    QPushButton *cmdOpen = nullptr, *btnBrowse = nullptr, *btnImport = nullptr, *btnImportExit = nullptr;
};

} // namespace mendora
