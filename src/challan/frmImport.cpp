/*
 * Builds the challan import dialog and runs it. Browse opens a workbook. It then offers a blank
 * entry and the first worksheet in the sheet combo, and notes any sheets the workbook skipped.
 * Import checks the chosen sheet name, hands the file and the session's settings to
 * ImportChallanWorkbook, and reports the outcome. m_chosenFile and m_skipped carry Browse's
 * results into later Browse and Import clicks, so Import's refusal text reflects the workbook last
 * opened. While an import runs, the wait label is shown and Import is disabled, and both are
 * restored on every path, including a database error.
 */
#include "challan/frmImport.h"
#include "challan/ChallanImport.h"
#include "platform/Services.h"
#include "platform/Workbook.h"
#include "platform/WorkbookMessages.h"
#include "platform/WorkbookProgress.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mendora {

namespace {

} // namespace

frmImport::frmImport(Session& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import"));
    // A fixed-size dialog whose title bar has a close button and no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(WelcomeIcon());

    auto* grid = new QGridLayout(this);
    Label3 = MakeNamed<QLabel>("Label3", this);
    Label3->setText(QStringLiteral("Excel File Name"));
    txtFileName = MakeNamed<QLineEdit>("txtFileName", this);
    // Wide enough for about fifty 'W' characters in the box's own font, so long paths stay mostly
    // visible.
    txtFileName->setMinimumWidth(txtFileName->fontMetrics().horizontalAdvance(QString(50, QLatin1Char('W'))));
    cmdOpen = MakeButton("cmdOpen", QStringLiteral("..."), this);
    btnBrowse = MakeButton("btnBrowse", QStringLiteral("Browse"), this);
    Label2 = MakeNamed<QLabel>("Label2", this);
    Label2->setText(QStringLiteral("Excel Sheet Name"));
    cmbSheet = MakeNamed<QComboBox>("cmbSheet", this);
    cmbSheet->setMinimumContentsLength(31);   // the longest sheet name
    lblWait = MakeNamed<QLabel>("lblWait", this);
    lblWait->setText(QStringLiteral("Please wait..."));
    QFont f = lblWait->font();
    f.setBold(true);
    f.setItalic(true);
    lblWait->setFont(f);
    QPalette p = lblWait->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    lblWait->setPalette(p);
    lblSkippedSheets = MakeWrappingLabel("lblSkippedSheets", QString(), this);
    btnImport = MakeButton("btnImport", QStringLiteral("Import"), this);
    btnImportExit = MakeButton("btnImportExit", QStringLiteral("Ex&it"), this);

    grid->addWidget(Label3, 0, 0);
    grid->addWidget(txtFileName, 0, 1);
    grid->addWidget(cmdOpen, 0, 2);
    grid->addWidget(btnBrowse, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cmbSheet, 1, 1, Qt::AlignLeft);
    grid->addWidget(lblSkippedSheets, 2, 1, 1, 3);
    grid->addWidget(lblWait, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnImportExit);
    grid->addLayout(buttons, 4, 0, 1, 4);
    // Keeps its place while hidden, so the window does not change size during an import.
    QSizePolicy keep = lblWait->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lblWait->setSizePolicy(keep);

    connect(btnBrowse, &QPushButton::clicked, this, &frmImport::btnBrowse_Click);
    connect(btnImport, &QPushButton::clicked, this, &frmImport::btnImport_Click);
    // Exit rejects the dialog, which is the same result a bare Escape gives through keyPressEvent.
    connect(btnImportExit, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load
    lblWait->hide();
    lblSkippedSheets->hide();
    CenterForm(this);
}

void frmImport::keyPressEvent(QKeyEvent* event)
{
    // Only Escape with no modifier exits. Escape with a modifier, and every other key, goes to
    // QDialog's default handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnImportExit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmImport::btnBrowse_Click()
{
    // An empty result leaves the previous choice in place, so that file is reopened below and the
    // sheet list is rebuilt from it.
    const QString chosen = services().dialogs->openFile(QString(), QString(), QStringLiteral("*.xls (*.xls);;*.xlsx (*.xlsx)"));
    if (!chosen.isEmpty())
        m_chosenFile = chosen;
    // Replaces whatever the user typed in the box with the chosen file.
    txtFileName->setText(m_chosenFile);
    if (m_chosenFile.isEmpty())
        return;
    WorkbookError error;
    std::unique_ptr<Workbook> book;
    {
        // The progress object lives only in this block, so its window is gone before any refusal
        // message below appears.
        WorkbookProgress progress(this, QStringLiteral("Opening the workbook..."));
        book = Workbook::open(m_chosenFile, error, progress.callback());
    }
    // No sheet of an earlier workbook stays offered.
    cmbSheet->clear();
    // Runs even when opening failed, passing an empty list so m_skipped forgets an earlier
    // workbook's skipped sheets.
    showSkippedSheets(book ? book->skippedSheets() : QList<Workbook::SkippedSheet>());
    if (!book) {
        // Cancelled: nothing is said.
        if (error.kind != WorkbookError::Kind::Cancelled)
            ShowMessage(WorkbookRefusalText(error), kChallanImportTitle, MsgIcon::Critical);
        return;
    }
    // Only the first worksheet is offered.
    cmbSheet->addItem(QString());
    // The blank item added first becomes the current one, so the user has to pick the sheet before
    // importing.
    if (book->sheetCount() > 0)
        cmbSheet->addItem(book->sheetNames().first());
}

void frmImport::showSkippedSheets(const QList<Workbook::SkippedSheet>& skipped)
{
    m_skipped = skipped;
    ShowNote(lblSkippedSheets, SkippedSheetsNote(skipped));
}

void frmImport::btnImport_Click()
{
    if (IsChallanImportSheet(cmbSheet->currentText())) {
        ImportChallanRows();
        return;
    }
    // The import's sheet there, but no worksheet: said as such.
    const QString skipped = SkippedSheetRefusal(m_skipped, kChallanImportSheet, Qt::CaseInsensitive);
    // When the import sheet is among those the workbook skipped, SkippedSheetRefusal's explanation
    // replaces the generic text.
    ShowMessage(skipped.isEmpty() ? QStringLiteral("Invalid Sheet Name") : skipped, kChallanImportTitle, MsgIcon::Critical);
}

void frmImport::ImportChallanRows()
{
    lblWait->show();
    btnImport->setEnabled(false);
    // Paints the label at once, because the import below runs synchronously on this thread and the
    // event loop gets no chance to repaint.
    lblWait->repaint();

    ChallanImportInput in;
    // Takes the path from the text box rather than m_chosenFile, so a path typed or edited there
    // is the one imported.
    in.path = txtFileName->text();
    in.fromDownloaded = m_session.g_FromDownloaded;
    in.serialFloor = m_session.g_ChallanSerialFloor;
    ChallanImportResult result;
    try {
        WorkbookProgress progress(this, QStringLiteral("Reading the challans of the workbook..."));
        in.progress = progress.callback();
        result = ImportChallanWorkbook(m_session.g_WorkDb, m_session.period(), in);
    } catch (const DbError& e) {
        // A database error ends the import here. The controls are restored before the message so
        // the window is usable after it closes.
        lblWait->hide();
        btnImport->setEnabled(true);
        ShowFailure(e, QStringLiteral("The challans were not imported; nothing was stored: "));
        return;
    }
    // Nothing is stored unless every row was: the workbook can be put right and imported again.
    lblWait->hide();
    btnImport->setEnabled(true);

    using Outcome = ChallanImportResult::Outcome;
    // Every outcome reaching this point already has the controls restored. Imported and Refused
    // share ChallanImportMessage, which may return no message at all.
    switch (result.outcome) {
    case Outcome::InvalidSheet:
        ShowMessage(result.error.isEmpty() ? QStringLiteral("Invalid Sheet Name") : result.error, kChallanImportTitle,
                    MsgIcon::Critical);
        break;
    case Outcome::CannotOpen:
        ShowMessage(result.error, kChallanImportTitle, MsgIcon::Critical);
        break;
    // Unreadable appends the note that nothing was imported to the reader's own error text.
    case Outcome::Unreadable:
        ShowMessage(result.error + QStringLiteral("\nNo challan has been imported."), kChallanImportTitle,
                    MsgIcon::Critical);
        break;
    case Outcome::Cancelled:
        ShowCancelledReading();
        break;
    case Outcome::Imported:
    case Outcome::Refused:
        if (const auto m = ChallanImportMessage(result))
            ShowMessage(m->text, m->title, m->icon, m->buttons);
        break;
    }
}

} // namespace mendora
