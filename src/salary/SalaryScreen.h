#pragma once
// The boxes of a salary editor as texts, with their rules: the key rule of each box, the "0" of a
// box left empty, the Chapter VI-A tests of the newest editor on leaving a deduction, and the
// chains of derived totals that a change of a box sets off. The window keeps one SalaryScreen,
// hands every typed key, every text change and every focus loss to it, and shows the texts of
// the boxes it reports as changed. The validation before a save reads the same object.
//
// Window use:
//   key press:   key = screen.filterKey(box, key);          // 0 drops the key
//   text change: for (b : screen.setText(box, edit->text())) show(b, screen.text(b));
//   focus loss:  auto r = screen.leave(box); show r.changed; if (r.message) ShowMessage(...);
//   save, frame Ok: if (auto r = screen.checkBoxes(boxesStored)) { show r->result; focus r->box; stop; }
//   frame Ok:    for (b : screen.applyFrameTotal(SalaryScreen::FrameTotal::ChapterVIA)) show(b, ...);
#include "session/ValidationMessage.h"
#include "platform/Money.h"
#include "salary/SalaryFields.h"
#include "session/StatementPeriod.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

namespace mendora {

// Title of the Chapter VI-A messages: the program's executable name.
inline const QString kSalaryExeTitle = QStringLiteral("mendora");

// The value of an amount box: the number its text begins with (VB Val), as an amount; an empty
// text or one that begins with no number is 0. Values beyond the amount range are held at its edge.
Money SalaryAmount(const QString& text);

// Sum and difference of box values, held within the amount range like the values themselves.
Money SalarySum(std::initializer_list<Money> values);
Money SalaryDifference(const Money& a, const Money& b);

// The text a computed box receives: plain decimals, no grouping, "-" when negative.
QString SalaryAmountText(const Money& value);

class SalaryScreen {
public:
    SalaryScreen(SalaryGeneration generation, const StatementPeriod& period);
    // The editor of the statement's year.
    explicit SalaryScreen(const StatementPeriod& period);

    SalaryGeneration generation() const { return m_generation; }
    const StatementPeriod& period() const { return m_period; }

    // The text of a box (date boxes dd/mm/yyyy, lists the chosen entry); "" for one never written.
    QString text(const QString& box) const { return m_texts.value(box); }
    Money value(const QString& box) const { return SalaryAmount(text(box)); }

    // Writes a box's text, as typing or the editor's own code does, and runs its change rule and
    // so on down the chain. Writing the text a box already holds is no change. Returns the boxes
    // whose text changed, each once, the written box first.
    QStringList setText(const QString& box, const QString& text);

    // The key rule of the box for a typed character code: the code to let through (the employee
    // PAN upper-cased), or 0 when the key is dropped.
    int filterKey(const QString& box, int keyCode) const;

    // The box loses the focus: an empty box of the "0" list gets "0", then the box's own check
    // runs (check below).
    struct LeaveResult {
        QStringList changed;
        std::optional<ValidationMessage> message;
    };
    LeaveResult leave(const QString& box);

    // The box's own check of the value it holds, the one its leaving runs and the one a save or a
    // frame's Ok runs before it stores the value: in the newest editor the Chapter VI-A deductions
    // are compared with their gross and qualifying amounts, and a deduction above them gives its
    // message and is reset to "0".
    LeaveResult check(const QString& box);
    // The check of each box named, in that order, up to the first that refuses; that box's name
    // and its refusal, or nothing when every box passes. Totals::Carried (a save's check): a box
    // the refusal reset carries its value into the frame totals it is part of, as the frame's Ok
    // would, so that what is stored next adds up; a frame's own Ok leaves them to itself.
    struct Refusal {
        QString box;
        LeaveResult result;
    };
    enum class Totals { Kept, Carried };
    std::optional<Refusal> checkBoxes(const QStringList& boxes, Totals totals = Totals::Kept);

    // The Ok buttons of the newest editor's frames carry their totals into the main screen.
    enum class FrameTotal {
        Taxable,      // txtTaxableAmt := salary u/s 17(1) + perquisites + profits in lieu
        Exemptions,   // txtTotExamptions := the seven exemptions
        ChapterVIA,   // txtGrossTotAmt := the eleven deductible amounts
    };
    QStringList applyFrameTotal(FrameTotal which);
    // The frame totals that a check's reset of one of their boxes has left behind (a leaving
    // check resets the box, its frame's Ok would carry it) take it now, so that what a save
    // stores adds up. The boxes changed.
    QStringList carryResets();
    // The box that receives a frame's total.
    static QString totalBox(FrameTotal which);

    // Total exemptions and income chargeable (newest editor); the change rules run it.
    QStringList procChargeableIncome();
    // txtNetIncome from the tax boxes; the change rules of the tax boxes run it.
    QStringList ComputeNetIncomeTax();

private:
    void write(const QString& box, const QString& text);
    void writeAmount(const char* box, const Money& value);
    void changed(const QString& box);
    void chargeableIncome();
    void netIncomeTax();
    Money sumOf(std::initializer_list<const char*> boxes) const;
    Money v(const char* box) const { return value(QString::fromLatin1(box)); }
    bool boundBroken(const QString& box, const Money& candidate) const;
    std::optional<ValidationMessage> chapterVIATest(const QString& box);

    // Collects the changed boxes of one public call.
    class Collect;

    SalaryGeneration m_generation;
    StatementPeriod m_period;
    QHash<QString, QString> m_texts;
    QSet<QString> m_resetUncarried;   // boxes a check reset since their frame's total was made
    QStringList* m_changes = nullptr;
};

} // namespace mendora
