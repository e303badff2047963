#pragma once
// The first page of the wizard without its window: the entries of its lists, the year and
// quarter rules, the short-date check of its load, the template viewer's file and where Next
// leads.
#include <QDate>
#include <QString>
#include <QStringList>

namespace mendora {

const QStringList& StatusEntries();    // "Others", "Govt."
const QStringList& FormEntries();      // "Form 27Q", "Form 26Q", "Form 24Q", "Form 27EQ"
const QStringList& QuarterEntries();   // "Q1".."Q4"
const QStringList& YearEntries();      // "2005-2006", the one year offered
inline const QString kDefaultFormEntry = QStringLiteral("Form 26Q");

// The quarter preselected by the month of the load: July "Q1", November "Q2", January "Q3";
// "" (nothing selected) in any other month.
QString QuarterForMonth(int month);
// The assessment year shown for a financial year; a null text leaves the box as it is.
QString AssessmentYearFor(const QString& finYear);
// The quarter list is shown for the 2005-06 year only.
bool QuarterAsked(const QString& finYear);

// The two instruction texts.
QString InstructionText(int index);

// The template workbook of the program folder for the form's list text, and the question asked
// before it opens.
QString TemplateFileFor(const QString& formText);
QString TemplateQuestion(const QString& formText);
inline const QString kHelpPage = QStringLiteral("help/verify.html");

// --- the short-date check of the load ------------------------------------------------------------

enum class ShortDateResult {
    Passes,
    DayNotFirst,   // the text does not begin with today's day
    WrongLayout,   // it does, but a later test fails ("/" third, month digits, four-digit year)
};
ShortDateResult CheckShortDate(const QDate& today, const QString& format);

QString ShortDateQuestion();

enum class LoadOutcome {
    Complete,     // the check passed: the load goes on
    Stopped,      // the user kept a format of the wrong layout: the load stops, the page stays
    WizardEnds,   // the user let the format change, or kept one that does not put the day first
};
// Checks the short-date format that the Locale stand-in reports, asking the question when it
// fails. Yes stores dd/MM/yyyy through the Locale stand-in (no system setting is changed) and
// ends the wizard; No ends it when the day does not lead and stops the load otherwise.
LoadOutcome RunShortDateCheck(const QDate& today);

// --- Next ------------------------------------------------------------------------------------------

struct CorrectionChoice {
    bool c1 = false, c2 = false, c3 = false, c5 = false, c9 = false, y = false;
    bool any() const { return c1 || c2 || c3 || c5 || c9 || y; }
};

enum class NextStep {
    NothingChosen,     // the warning; the first page stays
    ClosingPage,       // the closing page in front, Cancel reads "&Create"
    FirstPageHidden,   // only C9 or Y: the first page goes, no page takes its place
    ChallanPage,       // the challan page in front
};
NextStep NextStepFor(const CorrectionChoice& choice, bool challanPageShown);
inline const QString kNothingChosenMessage = QStringLiteral("Please select one option and try again");
inline const QString kNoChallanMessage = QStringLiteral("Please select one challan and try again");

} // namespace mendora
