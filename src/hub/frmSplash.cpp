/*
 * Shows a start-up window with two framed pages stacked in one grid cell: the logo page with the
 * prerequisites, then the disclaimer. The first Proceed swaps the logo page for the disclaimer.
 * The second renames old data files, opens the hub on the same Session and closes the splash,
 * which deletes itself on close. The helpers in the unnamed namespace build its labels and button
 * rows.
 */
#include "hub/frmSplash.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "session/WorkingDatabase.h"
#include "hub/frmRMain.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mendora {

namespace {

// Bold, at 1.4 times the inherited point size; a 9-point default font becomes 12.6 points.
QLabel* Heading(const QString& text, const QString& name, QWidget* parent)
{
    QLabel* l = MakeLabel(name, text, parent, Qt::AutoText);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    l->setFont(f);
    return l;
}

// Plain text keeps the doubled blanks; its lines of about seventy characters, as the form's.
QLabel* Paragraph(const QString& text, const QString& name, QWidget* parent)
{
    QLabel* l = MakeWrappingLabel(name, text, parent, 70);
    // Top-left alignment keeps the text under its heading when the page is taller than the
    // paragraph.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// The stretch takes all the free room to the left, so the button sits at the right edge of the
// page.
QHBoxLayout* RightAligned(QWidget* w)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(w);
    return row;
}

} // namespace

frmSplash::frmSplash(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Mendora"));
    // Lets the close() in cmdProceed_Click free the splash; the hub it creates has no parent, so
    // it is not deleted with it.
    setAttribute(Qt::WA_DeleteOnClose);

    fmLogo = new QFrame(this);
    fmLogo->setObjectName(QStringLiteral("fmLogo"));
    fmLogo->setFrameShape(QFrame::StyledPanel);
    {
        auto* picture = new QLabel(QStringLiteral("Mendora"), fmLogo);
        picture->setObjectName(QStringLiteral("imgLogo"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setMinimumHeight(90);
        QFont f = picture->font();
        f.setBold(true);
        // The name shown in place of a logo is 2.6 times the default size, on a fixed dark
        // background with white text.
        f.setPointSizeF(f.pointSizeF() * 2.6);
        picture->setFont(f);
        picture->setStyleSheet(QStringLiteral("color: white; background-color: #1f4e79;"));

        cmdProceed2 = new QPushButton(QStringLiteral("Proceed"), fmLogo);
        cmdProceed2->setObjectName(QStringLiteral("cmdProceed2"));
        cmdProceed2->setDefault(true);

        auto* v = new QVBoxLayout(fmLogo);
        v->addWidget(picture);
        v->addSpacing(8);
        v->addWidget(Heading(QStringLiteral("Before you begin :"), QStringLiteral("lblBeforeYouBegin"), fmLogo));
        v->addWidget(Paragraph(QStringLiteral("This software will require the original / consolidated file submitted earlier "
                                              "i.e the file with .fvu / .tds extension. The corrections can be carried out "
                                              "only in this file."),
                               QStringLiteral("lblPrerequisites"), fmLogo));
        v->addStretch(1);
        v->addLayout(RightAligned(cmdProceed2));
    }

    fraDisclaimer = new QFrame(this);
    fraDisclaimer->setObjectName(QStringLiteral("fraDisclaimer"));
    fraDisclaimer->setFrameShape(QFrame::StyledPanel);
    {
        QPalette p = fraDisclaimer->palette();
        p.setColor(QPalette::WindowText, QColor(0, 128, 0));
        fraDisclaimer->setPalette(p);

        cmdProceed = new QPushButton(QStringLiteral("Proceed"), fraDisclaimer);
        cmdProceed->setObjectName(QStringLiteral("cmdProceed"));
        cmdProceed->setDefault(true);

        auto* v = new QVBoxLayout(fraDisclaimer);
        v->addWidget(Heading(QStringLiteral("Disclaimer"), QStringLiteral("lblDisclaimer"), fraDisclaimer));
        v->addWidget(Paragraph(
            QStringLiteral("Every  effort  has been made to incorporate all changes in ") + QStringLiteral("Mendora")
                + QStringLiteral(" which was necessitated due to change in latest File format of Consolidated TDS file by "
                                 "NSDL / TRACES.  It is notified that we will not be responsible for any data  loss  which  "
                                 "may occur due to new file format,  since,  correction made  in  earlier  downloaded  "
                                 "consolidated  file  will have to be reset  and entered again in new downloaded "
                                 "consolidated file."),
            QStringLiteral("lblDisclaimerText"), fraDisclaimer));
        v->addStretch(1);
        v->addLayout(RightAligned(cmdProceed));
    }
    // Only the logo page shows at start; cmdProceed2_Click is the only place that reveals the
    // disclaimer.
    fraDisclaimer->hide();

    // Both pages take the whole window, which keeps the room of either; only one is shown.
    auto* layout = new QGridLayout(this);
    for (QFrame* page : {fmLogo, fraDisclaimer}) {
        QSizePolicy keep = page->sizePolicy();
        // Without this, the hidden page would drop out of the layout's size, and the window would
        // be sized for the shown page alone.
        keep.setRetainSizeWhenHidden(true);
        page->setSizePolicy(keep);
        layout->addWidget(page, 0, 0);
    }

    connect(cmdProceed2, &QPushButton::clicked, this, &frmSplash::cmdProceed2_Click);
    connect(cmdProceed, &QPushButton::clicked, this, &frmSplash::cmdProceed_Click);
    CenterForm(this);
}

void frmSplash::cmdProceed2_Click()
{
    // The disclaimer is shown before the logo page is hidden, so the cell never stands empty.
    // Focus moves to the new page's Proceed, since the old one is now hidden.
    fraDisclaimer->show();
    fmLogo->hide();
    cmdProceed->setFocus();
}

void frmSplash::cmdProceed_Click()
{
    // Runs before the hub is built, so the hub never starts ahead of the renaming.
    RenameOldDataFiles();
    // The hub holds the same Session by reference, so the Session must outlive this window and the
    // hub.
    auto* hub = new frmRMain(m_session);
    hub->show();
    // The hub is shown before this close, so a visible top-level window remains and Qt's default
    // quit-on-last-window-closed does not end the program.
    close();
}

} // namespace mendora
