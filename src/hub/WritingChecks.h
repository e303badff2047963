#pragma once
// The checks the hub runs before a correction statement is written, in their fixed order.
#include <QDate>
#include <QString>

namespace mendora {

class Session;

struct WritingInputs {
    QString rrrNo;             // txtRRRNo
    QString prevRrrNo;         // txtPrevRRRNo
    QString tan;               // txtTan
    QString fyText;            // txtFYear
    bool dateEmpty = false;    // mskDate holds no value
    QDate date;                // mskDate's date; invalid when it is not a date
    bool cancel = false;       // chkCancel
    bool changesMade = false;  // m_ChangesMade
};

enum class WritingCheck {
    Proceed,            // every check passed; the hand-over variables are set
    FocusPrn,           // stop; focus to txtRRRNo
    FocusDate,          // stop; focus to mskDate
    ChooseDeductorType, // stop; g_DeductorTan set, the deductor editor is to be shown
    Stop,               // stop
};

// Runs the checks, showing each message as it fails (the book-entry notice does not stop).
// Sets g_CancelStatement, and from the responsible-person check on g_RRRNo, g_PrevRRRNo and
// g_FileCreationDate. Database errors propagate as DbError.
WritingCheck CheckBeforeWriting(Session& s, const WritingInputs& in);

} // namespace mendora
