/*
 * Runs the salary spreadsheet import dialog. Browse fills the path box and lists the workbook's
 * sheets; listSheets records the listed path and the skipped sheets. Import uses that record to
 * decide whether a typed path must be read first, and how to word an unknown sheet. It then opens
 * the workbook again, finds the chosen sheet and passes it to ImportSalaryRows with the session's
 * work database and record floor, and reports the count, the failure or the cancellation.
 * RunSalaryImport shows the dialog modally and, once it is closed, reopens the calling salary
 * editor or returns to the hub.
 */
#include "salary/frmImportSalaryDetails.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Workbook.h"
#include "platform/WorkbookMessages.h"
#include "platform/WorkbookProgress.h"
#include "salary/SalaryImport.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace mendora {

namespace {

// Only these caller names are reopened after the dialog closes; any other value of g_SalaryCaller
// sends the user back to the hub.
const QStringList kSalaryEditors{QStringLiteral("frmSalary"), QStringLiteral("frmSalary1314"), QStringLiteral("frmSalary1819")};

} // namespace

frmImportSalaryDetails::frmImportSalaryDetails(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmImportSalaryDetails"));
    setWindowTitle(QStringLiteral("Import Salary Details"));

    txtFileNameSalary = new QLineEdit(this);
    txtFileNameSalary->setObjectName(QStringLiteral("txtFileNameSalary"));
    // The path box asks for the width of forty "x" characters in its own font.
    txtFileNameSalary->setMinimumWidth(txtFileNameSalary->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x'))));
    cmbSheetSalary = new QComboBox(this);
    cmbSheetSalary->setObjectName(QStringLiteral("cmbSheetSalary"));
    cmbSheetSalary->setEditable(false);
    cmbSheetSalary->setMinimumContentsLength(24);
    btnBrowseSalary = MakeButton("btnBrowseSalary", QStringLiteral("Browse"), this);
    btnImportSalary = MakeButton("btnImportSalary", QStringLiteral("Import"), this);
    btnImportExitSalary = MakeButton("btnImportExitSalary", QStringLiteral("Ex&it"), this);
    Command1 = MakeButton("Command1", QStringLiteral("View Template File"), this);
    lblWait = MakeLabel("lblWait", QStringLiteral("Please wait..."), this, Qt::AutoText);
    lblSkippedSheets = MakeWrappingLabel("lblSkippedSheets", QString(), this);
    lblSkippedSheets->hide();
    QFont waitFont = lblWait->font();
    waitFont.setBold(true);
    waitFont.setItalic(true);
    waitFont.setPointSizeF(waitFont.pointSizeF() * 1.2);
    lblWait->setFont(waitFont);
    lblWait->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    auto* Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Command1, 0, 2, 1, 2, Qt::AlignRight);
    grid->addWidget(MakeLabel("Label3", QStringLiteral("Excel File Name Salary"), this, Qt::AutoText), 1, 0);
    grid->addWidget(txtFileNameSalary, 1, 1, 1, 2);
    grid->addWidget(btnBrowseSalary, 1, 3);
    grid->addWidget(MakeLabel("Label2", QStringLiteral("Excel Sheet Name"), this, Qt::AutoText), 2, 0);
    grid->addWidget(cmbSheetSalary, 2, 1);
    grid->addWidget(lblSkippedSheets, 3, 1, 1, 3);
    grid->addWidget(lblWait, 4, 0);
    grid->addWidget(btnImportSalary, 4, 1, Qt::AlignRight);
    grid->addWidget(btnImportExitSalary, 4, 2, 1, 2, Qt::AlignRight);
    grid->addWidget(Line1, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    setTabOrder(txtFileNameSalary, cmbSheetSalary);
    setTabOrder(cmbSheetSalary, btnBrowseSalary);
    setTabOrder(btnBrowseSalary, btnImportSalary);
    setTabOrder(btnImportSalary, btnImportExitSalary);
    setTabOrder(btnImportExitSalary, Command1);

    connect(btnBrowseSalary, &QPushButton::clicked, this, &frmImportSalaryDetails::btnBrowseSalary_Click);
    connect(Command1, &QPushButton::clicked, this, &frmImportSalaryDetails::Command1_Click);
    connect(btnImportSalary, &QPushButton::clicked, this, &frmImportSalaryDetails::btnImportSalary_Click);
    connect(btnImportExitSalary, &QPushButton::clicked, this, &frmImportSalaryDetails::btnImportExitSalary_Click);

    // Enables Import and hides lblWait; the next line shows the label again, so it stays up from
    // opening until the first run ends with setWaiting(false).
    setWaiting(false);
    lblWait->setVisible(true);   // shown until a run ends
    CenterForm(this);
}

void frmImportSalaryDetails::setWaiting(bool waiting)
{
    // Mirrors the Import button's enabled state for importEnabled(); it is false only while a
    // sheet's rows are read.
    m_importEnabled = !waiting;
    lblWait->setVisible(waiting);
    btnImportSalary->setEnabled(!waiting);
}

void frmImportSalaryDetails::btnBrowseSalary_Click()
{
    txtFileNameSalary->setText(
        services().dialogs->openFile(QString(), QString(), QStringLiteral("*.xls (*.xls);;*.xlsx (*.xlsx)")));
    // An empty file name lists nothing and leaves the sheet list as it was.
    if (txtFileNameSalary->text().isEmpty())
        return;
    listSheets(txtFileNameSalary->text());
}

// Offers the sheets of the workbook at `path`; false when it cannot be read, the reader's refusal
// said (nothing when its reading was cancelled).
bool frmImportSalaryDetails::listSheets(const QString& path)
{
    WorkbookError error;
    std::unique_ptr<Workbook> book;
    {
        // The progress object lives only while the workbook opens; its scope ends before the list
        // is refilled or any message is shown.
        WorkbookProgress progress(this, QStringLiteral("Opening the workbook..."));
        book = Workbook::open(path, error, progress.callback());
    }
    // No sheet of an earlier workbook stays offered.
    cmbSheetSalary->clear();
    // Cleared before the outcome is known, so a failed read leaves no path counted as listed and
    // Import reads a typed path again.
    m_listedPath.clear();
    // Skipped sheets are kept only for a workbook that opened; otherwise the list is empty and the
    // note is cleared.
    m_skipped = book ? book->skippedSheets() : QList<Workbook::SkippedSheet>();
    ShowNote(lblSkippedSheets, SkippedSheetsNote(m_skipped));
    if (!book) {
        // A cancelled read shows no message but still returns false.
        if (error.kind != WorkbookError::Kind::Cancelled)
            ShowMessage(WorkbookRefusalText(error), kDefaultTitle, MsgIcon::Critical);
        return false;
    }
    m_listedPath = path;
    // The list starts with an empty entry, then the import sheet under its exact name. Example:
    // sheets "Summary" and the import sheet give the empty entry, the import sheet, then
    // "Summary".
    cmbSheetSalary->addItem(QString());
    for (const QString& name : book->sheetNames())
        if (name == kSalaryImportSheet)
            cmbSheetSalary->addItem(name);
    // Then the first sheet, whatever its name, once.
    if (book->sheetCount() > 0 && cmbSheetSalary->findText(book->sheetNames().first(), Qt::MatchExactly) < 0)
        cmbSheetSalary->addItem(book->sheetNames().first());
    // No entry is selected, so currentText is empty until the user picks one, and Import refuses
    // an empty choice.
    cmbSheetSalary->setCurrentIndex(-1);
    return true;
}

void frmImportSalaryDetails::Command1_Click()
{
    if (ShowMessage(QStringLiteral("Do you wish to view the Excel Template "), kDefaultTitle, MsgIcon::Question,
                    MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return;
    // Opens the template that lies under the program's folder, or says why it cannot.
    OpenFileOrSay(ProgramPath(kSalaryImportTemplate));
}

void frmImportSalaryDetails::btnImportSalary_Click()
{
    // With no sheet chosen, a path typed rather than browsed is read as Browse reads it: a file
    // that is no workbook is refused for what it is, one that is offers its sheets.
    const QString path = txtFileNameSalary->text();
    // A lambda, not a saved value: listSheets clears the list and leaves it unselected, so the
    // choice must be read again after it. The comparison ignores case.
    const auto importSheet = [this] { return cmbSheetSalary->currentText().toUpper() == kSalaryImportSheet.toUpper(); };
    // A freshly listed typed path still falls to the refusal below, because listSheets leaves no
    // sheet chosen. A failed read puts the focus back in the path box.
    if (!importSheet() && !path.isEmpty() && path != m_listedPath && !listSheets(path)) {
        txtFileNameSalary->setFocus();
        return;
    }
    const QString sheet = cmbSheetSalary->currentText();
    if (!importSheet()) {
        // The import's sheet there, but no worksheet: said as such.
        const QString skipped = SkippedSheetRefusal(m_skipped, kSalaryImportSheet, Qt::CaseInsensitive);
        ShowMessage(skipped.isEmpty() ? QStringLiteral("Invalid Sheet Name") : skipped, QStringLiteral("Challan Import"),
                    MsgIcon::Critical);
        return;
    }
    // Passes the list's text as shown; ImportSalarySheet matches it against the workbook with the
    // case ignored if needed.
    ImportSalarySheet(sheet);
}

void frmImportSalaryDetails::ImportSalarySheet(const QString& sheetName)
{
    SalaryImportResult result;
    std::optional<QString> refusal;   // the workbook or its sheet, before any row
    {
        // The wait cursor and the progress object cover opening, locating and reading the sheet,
        // and are gone before any message appears.
        WaitCursor wait;
        WorkbookProgress progress(this, QStringLiteral("Reading the salary details of the workbook..."));
        // The workbook named in the box now, and in it the sheet chosen.
        WorkbookError error;
        // Reopens the path in the box now, not m_listedPath, so the sheet is looked up in whatever
        // workbook the box names.
        const std::unique_ptr<Workbook> book = Workbook::open(txtFileNameSalary->text(), error, progress.callback());
        int index = -1;
        std::unique_ptr<SheetReader> sheet;
        if (book) {
            // The exact name is tried first, then the case is ignored, so "salary_corrected" still
            // finds a sheet named with capitals.
            index = book->indexOf(sheetName);
            if (index < 0)
                index = book->indexOf(sheetName, Qt::CaseInsensitive);
            if (index >= 0)
                sheet = book->sheet(index, error);
        }
        // A cancelled open becomes a cancelled failure with zero counts, reported after the window
        // is re-enabled.
        if (!book && error.kind == WorkbookError::Kind::Cancelled) {
            result.failure = SalaryImportFailure{0, 0, QString(), true};
        } else if (!book || (index >= 0 && !sheet)) {
            refusal = WorkbookRefusalText(error);
        } else if (index < 0) {
            // A name not in the workbook read now gets the skipped-sheet refusal, which may be
            // empty.
            refusal = SkippedSheetRefusal(book->skippedSheets(), sheetName, Qt::CaseInsensitive);
        } else {
            setWaiting(true);
            // repaint draws the label at once, before the long blocking read starts, instead of
            // waiting for the event loop.
            lblWait->repaint();
            sheet->setProgress(progress.callback());
            // The rows go into the session's work database, with g_SalRecFloor passed to
            // ImportSalaryRows.
            result = ImportSalaryRows(m_session.g_WorkDb, *sheet, m_session.g_SalRecFloor);
        }
    }
    // A workbook or sheet refused before the run leaves the window as it was.
    if (refusal) {
        // An empty refusal falls back to "Invalid Sheet Name".
        if (refusal->isEmpty())
            ShowMessage(QStringLiteral("Invalid Sheet Name"), QStringLiteral("Challan Import"), MsgIcon::Critical);
        else
            ShowMessage(*refusal, kDefaultTitle, MsgIcon::Critical);
        // Returns before setWaiting(false); waiting is set only in the branch that runs the
        // import, so the window is unchanged.
        return;
    }
    // Re-enables Import and hides the wait label before the outcome is reported.
    setWaiting(false);
    if (result.failure && result.failure->cancelled)
        ShowCancelledReading();
    else if (result.failure)
        ShowMessage(SalaryImportFailureMessage(*result.failure), kDefaultTitle, MsgIcon::Critical);
    else
        ShowMessage(SalaryImportCountMessage(result.added), kDefaultTitle, MsgIcon::Information);
}

// Exit only accepts; RunSalaryImport reacts the same way to every kind of close.
void frmImportSalaryDetails::btnImportExitSalary_Click() { accept(); }

void RunSalaryImport(Session& session, QWidget* hub, const std::function<void(const QString& caller)>& reopenCaller,
                     const std::function<void()>& backToHub)
{
    {
        // The dialog lives in its own scope, so it is destroyed before the caller's editor is
        // reopened or the hub shown.
        frmImportSalaryDetails window(session, hub);
        window.setWindowModality(Qt::ApplicationModal);
        window.exec();
    }
    // However the window was left (Exit, Esc, its close box, the window manager's close), the
    // user goes back to the editor they came from.
    if (kSalaryEditors.contains(session.g_SalaryCaller)) {
        // Either callback may be empty, and then nothing runs after the dialog closes.
        if (reopenCaller)
            reopenCaller(session.g_SalaryCaller);
    } else if (backToHub) {
        backToHub();
    }
}

} // namespace mendora
