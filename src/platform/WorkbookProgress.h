#pragma once
// A progress window for a long workbook read, with a Cancel button (cmdProgressCancel). It shows
// itself only when the reading goes on for more than a moment, with an arrow over a wait cursor the
// caller set. Made before the workbook is opened, it covers the opening too; let it go before a
// message is shown, or it may show itself behind the message.
//
//   WorkbookProgress progress(this, QStringLiteral("Reading the workbook..."));
//   auto book = Workbook::open(path, error, progress.callback());
//   sheet->setProgress(progress.callback());   // the reader fails with Cancelled on Cancel
#include <QString>
#include <functional>
#include <memory>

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

private:
    void arrowWhileShown();
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_arrowCursor = false;   // an arrow put over the caller's wait cursor while shown
};

} // namespace mendora
