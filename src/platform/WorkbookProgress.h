#pragma once
// A progress window for a long workbook read, with a Cancel button (cmdProgressCancel). It shows
// itself only when the reading goes on for more than a moment (by the platform's steady Clock, looked
// at at each progress call), with an arrow over a wait cursor the caller set. Made before the workbook
// is opened, it covers the opening too; let it go before a message is shown, or it may show itself
// behind the message.
//
//   WorkbookProgress progress(this, QStringLiteral("Reading the workbook..."));
//   auto book = Workbook::open(path, error, progress.callback());
//   sheet->setProgress(progress.callback());   // the reader fails with Cancelled on Cancel
//
// While it lives the work runs: the window is modal to the whole application and, once shown, keeps
// the keyboard whatever window is clicked (the window in front of the work takes back the
// activation another window of the application was given, which never hears of it). Windows put
// their own routines off until the work ends (see running() and afterwards()).
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QProgressDialog;
class QWidget;

namespace mendora {

class WorkbookProgress {
public:
    WorkbookProgress(QWidget* parent, const QString& label);
    ~WorkbookProgress();
    // For SheetReader::setProgress: shows the share read and tells whether to go on.
    std::function<bool(int permille)> callback();
    bool cancelled() const;

    // Whether some work runs under a progress window now.
    static bool running();
    // Runs `call` from the event loop once no work runs (soon, when none runs now); dropped when
    // `context` is gone by then.
    static void afterwards(QObject* context, std::function<void()> call);

private:
    class KeepActivation;
    void arrowWhileShown();
    std::unique_ptr<QProgressDialog> m_dialog;
    std::unique_ptr<KeepActivation> m_keep;
    bool m_arrowCursor = false;   // an arrow put over the caller's wait cursor while shown
    qint64 m_started = 0;         // when the work began, by the platform's steady clock
};

} // namespace mendora
