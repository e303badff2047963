#pragma once
// Opening any window of the program by name in a GUI test, on a fixture statement of its own:
// the hub and the windows it opens, the writer windows, the imports and the wizard's pages.
#include "Controls.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "challan/frmImport.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "hub/frmRMain.h"
#include "hub/frmSplash.h"
#include "salary/frmImportSalaryDetails.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "wizard/FvuFixture.h"
#include "wizard/frmReadChallan.h"
#include "wizard/frmWelcome.h"
#include "writer/frmCSIFile.h"
#include "writer/frmCreateFile.h"
#include "writer/frmCreateFileFVU3.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QTableView>
#include <QTest>
#include <memory>

namespace mendora::test {

// A statement of the given identity in a program folder of its own.
struct WindowHome {
    WindowHome(const QString& form, const QString& fy, const QString& quarter) : db(home, session, form, fy, quarter)
    {
        EnsureSalaryTable(session);
    }
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb db;
};

// Shows the window and makes it the active one, as the user's click would; false where it never
// became active.
inline bool ShownActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The window of that name as the user reaches it: "frmSplash", "frmRMain" (a statement open),
// the writer windows, "frmCSIFile", "frmImportSalaryDetails", "frmImport", "frmReadChallan",
// "frmWelcome <page>" (first page, challan page, deductee page, spreadsheet group), "frmPan <mode>"
// (deductee, employee, reasons), or the name of a window the hub opens. Null when the hub cannot
// open it on this statement.
inline std::unique_ptr<QWidget> OpenWindow(const QString& window, WindowHome& h, WizardState& wizard)
{
    if (window == u"frmSplash")
        return std::make_unique<frmSplash>(h.session);
    if (window == u"frmRMain") {
        auto hub = std::make_unique<frmRMain>(h.session);
        child<QWidget>(hub.get(), "fmMain")->show();
        return hub;
    }
    if (window == kFrmCreateFileFVU3)
        return std::make_unique<frmCreateFileFVU3>(h.session);
    if (window == kFrmCreateFile)
        return std::make_unique<frmCreateFile>(h.session);
    if (window == u"frmCSIFile")
        return std::make_unique<frmCSIFile>(h.session);
    if (window == u"frmImportSalaryDetails")
        return std::make_unique<frmImportSalaryDetails>(h.session);
    if (window == u"frmImport")
        return std::make_unique<frmImport>(h.session);
    if (window == u"frmReadChallan")
        return std::make_unique<frmReadChallan>(wizard);
    if (window.startsWith(u"frmWelcome")) {
        auto welcome = std::make_unique<frmWelcome>(wizard);
        welcome->show();
        const QString page = window.section(u' ', 1);
        if (page == u"spreadsheet group")
            child<QAbstractButton>(welcome.get(), "chkY")->setChecked(true);
        else if (page != u"first page")
            child<QAbstractButton>(welcome.get(), "chkC3")->setChecked(true);
        if (page != u"first page")
            welcome->cmdNext_Click();
        if (page == u"deductee page") {
            h.fakes.dialogs.results.enqueue(WriteFvu(h.home.file(QStringLiteral("r.fvu")), RegularFile()));
            welcome->CmdOrg_Click();
            auto* list = child<QAbstractItemView>(welcome.get(), "lstWizChallan");
            list->setCurrentIndex(list->model()->index(0, 0));
            welcome->cmdModifyDed_Click();
            if (!child<QWidget>(welcome.get(), "fmC3")->isVisibleTo(welcome.get()))
                qFatal("the deductee page does not show");
        }
        return welcome;
    }
    QString name = window;
    if (window.startsWith(u"frmPan ")) {
        h.session.g_ReasonsMode = window.endsWith(u"reasons");
        h.session.g_PanSalaryMode = window.endsWith(u"employee");
        name = kFrmPan;
    }
    HubWindows::clear();
    WireHubWindows();
    const HubWindowFactory factory = HubWindows::find(name);
    HubWindows::clear();
    return std::unique_ptr<QWidget>(factory ? factory(h.session, nullptr) : nullptr);
}

// The rows an editor needs before its boxes take keys, and the steps that open them to typing
// (Modify, or Add where the editor starts an entry with it).
inline void AddEditorRecords(WindowHome& h, const QString& window)
{
    const QVariant fy = h.session.g_FYText;
    const bool deductees = window == kFrmTrans || window == kFrmTransFVU3;
    if (deductees || window == kFrmChallanDetails || window == kFrmChallanDetailsFVU3) {
        h.db.row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), fy}});
        h.db.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")},
                                             {QStringLiteral("TDSCD"), QStringLiteral("194")},
                                             {QStringLiteral("TdsAmt"), 1000}});
    }
    if (deductees) {
        h.db.row(QStringLiteral("Tran"), {{QStringLiteral("Glcd"), 1}, {QStringLiteral("Period"), QStringLiteral("1")},
                                          {QStringLiteral("DocNo"), QStringLiteral("1")}, {QStringLiteral("DDSrNo"), 1},
                                          {QStringLiteral("PartyName"), QStringLiteral("Payee")},
                                          {QStringLiteral("Pan"), QStringLiteral("ABCPE1234F")},
                                          {QStringLiteral("TdsAmt"), 100}, {QStringLiteral("TaxAllot"), 100}});
    } else if (window.startsWith(kFrmPan)) {
        h.db.row(QStringLiteral("Tran"), {{QStringLiteral("Glcd"), 1}, {QStringLiteral("Period"), QStringLiteral("1")},
                                          {QStringLiteral("DocNo"), QStringLiteral("1")}, {QStringLiteral("DDSrNo"), 1},
                                          {QStringLiteral("PartyName"), QStringLiteral("Payee")},
                                          {QStringLiteral("Pan"), QStringLiteral("ABCPE1234F")},
                                          {QStringLiteral("IsPanValid"), true}, {QStringLiteral("PanChangedCounter"), 0}});
    }
}

inline void StartEditing(QWidget* w, const QString& window)
{
    if (window.startsWith(kFrmPan)) {
        auto* parties = child<QAbstractItemView>(w, "lstDeductee");
        parties->setCurrentIndex(parties->model()->index(0, 0));
        QTest::mouseClick(button(w, "cmdModify"), Qt::LeftButton);
        auto* grid = child<QTableView>(w, "flxDetails");
        grid->setCurrentIndex(grid->model()->index(0, 4));
    } else if (window == kFrmDeductor || window == kFrmChallanDetails || window == kFrmChallanDetailsFVU3) {
        QTest::mouseClick(button(w, "cmdModify"), Qt::LeftButton);
    } else if (window != u"frmRMain") {
        QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
    }
}

} // namespace mendora::test
