// The windows reachable from the hub. Each area registers its own in its block, e.g.
//   HubWindows::add(kFrmTransFVU3, [](Session& s, QWidget* hub) { return new frmTransFVU3(s, hub); });
//   HubWindows::addCreateFile(kFrmCreateFileFVU3, [](Session& s) { ... });
#include "deductee/frmTrans.h"
#include "challan/frmChallanDetails.h"
#include "deductee/frmTransFVU3.h"
#include "deductor/frmDeductor.h"
#include "exchange/ExchangeWorkbooks.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "pan/frmPan.h"
#include "session/Session.h"
#include "salary/frmImportSalaryDetails.h"
#include "salary/frmSalary.h"
#include "salary/frmSalary1314.h"
#include "salary/frmSalary1819.h"
#include "writer/frmCreateFile.h"
#include "hub/frmRMain.h"
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include "writer/frmCreateFileFVU3.h"

namespace mendora {

void WireHubWindows()
{
    // writer (frmCreateFileFVU3, frmCreateFile)
    // The writing run loads the window; the hub then shows that same window.
    HubWindows::addCreateFile(kFrmCreateFileFVU3, [](Session& s) { RunCreateFileFVU3(s); });
    HubWindows::add(kFrmCreateFileFVU3, [](Session&, QWidget*) -> QWidget* { return frmCreateFileFVU3::loaded(); });
    HubWindows::addCreateFile(kFrmCreateFile, [](Session& s) { RunCreateFile(s); });
    HubWindows::add(kFrmCreateFile, [](Session&, QWidget*) -> QWidget* { return frmCreateFile::loaded(); });

    // deductee (frmTransFVU3, frmTrans)
    HubWindows::add(kFrmTransFVU3, [](Session& s, QWidget* hub) -> QWidget* { return new frmTransFVU3(s, hub); });
    HubWindows::add(kFrmTrans, [](Session& s, QWidget* hub) -> QWidget* { return new frmTrans(s, hub); });
    // The editors' spreadsheet exchange (exchange builds on deductee, so it is wired in here).
    SetDeducteeWorkbooks(ExchangeWorkbooks());

    // challan (frmChallanDetailsFVU3, frmChallanDetails)
    HubWindows::add(kFrmChallanDetailsFVU3,
                    [](Session& s, QWidget* hub) -> QWidget* { return new frmChallanDetailsFVU3(s, hub); });
    HubWindows::add(kFrmChallanDetails, [](Session& s, QWidget* hub) -> QWidget* { return new frmChallanDetails(s, hub); });

    // deductor (frmDeductor)
    HubWindows::add(kFrmDeductor, [](Session& s, QWidget* hub) -> QWidget* { return new frmDeductor(s, hub); });

    // pan (frmPan): the hub's two flags become the one mode the window keeps.
    HubWindows::add(kFrmPan, [](Session& s, QWidget* hub) -> QWidget* {
        return new frmPan(s, PanModeFromFlags(s.g_ReasonsMode, s.g_PanSalaryMode), hub);
    });

    // salary (frmSalary1819, frmSalary1314, frmSalary)
    HubWindows::add(kFrmSalary1819, [](Session& s, QWidget* hub) -> QWidget* { return new frmSalary1819(s, hub); });
    HubWindows::add(kFrmSalary1314, [](Session& s, QWidget* hub) -> QWidget* { return new frmSalary1314(s, hub); });
    HubWindows::add(kFrmSalary, [](Session& s, QWidget* hub) -> QWidget* { return new frmSalary(s, hub); });
    // The salary import, opened by the editors' import button once the calling editor has closed
    // and gone: leaving it shows the calling editor again the way the hub shows it, and the hub's
    // activation runs once for the return.
    SetSalaryImportOpener([](Session& s, QWidget* hub) {
        QPointer<QWidget> h(hub);
        auto road = [&s, h] {
            RunSalaryImport(s, h.data(), [&s, h](const QString& caller) {
                if (auto* main = qobject_cast<frmRMain*>(h.data())) {
                    main->OpenEditor({caller, false});
                    return;
                }
                const HubWindowFactory factory = HubWindows::find(caller);
                if (QWidget* w = factory ? factory(s, h.data()) : nullptr) {
                    w->setWindowFlag(Qt::Window, true);
                    w->setAttribute(Qt::WA_DeleteOnClose);
                    w->show();
                }
            });
        };
        if (auto* main = qobject_cast<frmRMain*>(hub))
            main->RunFromModeless(road);
        else
            QTimer::singleShot(0, qApp, road);
    });
}

} // namespace mendora
