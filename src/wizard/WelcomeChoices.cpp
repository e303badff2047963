/*
 * Holds the window-free logic of the wizard's first page: its fixed list entries, the year and
 * quarter mappings, the instruction and template texts, and the regional short-date check.
 * RunShortDateCheck gets the format to use, runs CheckShortDate on today rendered in it, asks the
 * user on failure and turns the result and the answer into a LoadOutcome. NextStepFor picks the
 * page shown after Next from the ticked corrections and whether the challan page has been shown.
 */
#include "wizard/WelcomeChoices.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"

namespace mendora {

const QStringList& StatusEntries()
{
    static const QStringList e = {QStringLiteral("Others"), QStringLiteral("Govt.")};
    return e;
}

const QStringList& FormEntries()
{
    static const QStringList e = {QStringLiteral("Form 27Q"), QStringLiteral("Form 26Q"), QStringLiteral("Form 24Q"),
                                  QStringLiteral("Form 27EQ")};
    return e;
}

const QStringList& QuarterEntries()
{
    static const QStringList e = {QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q4")};
    return e;
}

const QStringList& YearEntries()
{
    static const QStringList e = {QStringLiteral("2005-2006")};
    return e;
}

QString QuarterForMonth(int month)
{
    switch (month) {
    // Only July, November and January preselect a quarter; for example month 11 gives "Q2", and
    // month 12 gives an empty text.
    case 7: return QStringLiteral("Q1");
    case 11: return QStringLiteral("Q2");
    case 1: return QStringLiteral("Q3");
    default: return QString();
    }
}

QString AssessmentYearFor(const QString& finYear)
{
    return finYear == u"2005-2006" ? QStringLiteral("2006-07") : QString();
}

bool QuarterAsked(const QString& finYear) { return finYear == u"2005-2006"; }

QString InstructionText(int index)
{
    if (index == 0)
        return QStringLiteral("1. Before you proceed, make sure that you have created ")
            + QStringLiteral(" an EXCEL workbook EXACTLY as per columns specified in Template-Salary / Template-NonSalary");
    return QStringLiteral("2. Values will be read from Row No 2 . There must be no hidden ")
        + QStringLiteral(" Column. There must be no blank row in between.");
}

QString TemplateFileFor(const QString& formText)
{
    // Form 26Q, Form 27Q and any unknown text all get the non-salary workbook.
    if (formText == u"Form 24Q")
        return QStringLiteral("Template0506 salary.xlsx");
    if (formText == u"Form 27EQ")
        return QStringLiteral("Template0506 TCS.xlsx");
    return QStringLiteral("Template0506 Non salary.xlsx");
}

QString TemplateQuestion(const QString& formText)
{
    return QStringLiteral("Do you wish to view the Excel Template for ") + formText;
}

ShortDateResult CheckShortDate(const QDate& today, const QString& format)
{
    // With dd/MM/yyyy on 5 March 2006 the text is "05/03/2006": "05" matches day 5, the third
    // character is "/", "03" is numeric and "2006" matches the year, so it passes. MM/dd/yyyy
    // gives "03/05/2006", where 3 is not 5, so the result is DayNotFirst.
    const QString s = ShortDateText(today, format);
    if (int(Val(QStringView(s).left(2))) != today.day())
        return ShortDateResult::DayNotFirst;
    const QStringView month = QStringView(s).mid(3, 2);
    // The month digits are tested only for being numeric, never against today's month.
    if (!IsNumeric(month) || s.mid(2, 1) != u"/")
        return ShortDateResult::WrongLayout;
    const QStringView year = QStringView(s).mid(6, 4);
    if (!IsNumeric(year) || int(Val(year)) != today.year())
        return ShortDateResult::WrongLayout;
    return ShortDateResult::Passes;
}

QString ShortDateQuestion()
{
    return QStringLiteral("Please Change Your Date Regional Settings to 'dd/mm/yyyy'\r\nDo You Want to Change it Now?");
}

LoadOutcome RunShortDateCheck(const QDate& today)
{
    // The check would pass on the default: the wizard does not go on as if it had been read.
    const std::optional<QString> format = ShortDateFormatToUse();
    if (!format)
        return LoadOutcome::WizardEnds;
    const ShortDateResult result = CheckShortDate(today, *format);
    if (result == ShortDateResult::Passes)
        return LoadOutcome::Complete;
    if (ShowMessage(ShortDateQuestion(), kDefaultTitle, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes) {
        // Even after the format is stored, the wizard still ends rather than going on with the
        // load.
        FixShortDateFormat();
        return LoadOutcome::WizardEnds;
    }
    // A No keeps the format: a wrong layout only stops the load, but a format without the day
    // first ends the wizard.
    return result == ShortDateResult::DayNotFirst ? LoadOutcome::WizardEnds : LoadOutcome::Stopped;
}

NextStep NextStepFor(const CorrectionChoice& choice, bool challanPageShown)
{
    if (!choice.any())
        return NextStep::NothingChosen;
    // C1 leads to the closing page whatever else is ticked.
    if (choice.c1)
        return NextStep::ClosingPage;
    // Only C9 or Y is ticked here, since any() passed and C1, C2, C3 and C5 are all off.
    if (!choice.c2 && !choice.c3 && !choice.c5)
        return NextStep::FirstPageHidden;
    // Once the challan page has been shown, the next Next goes on to the closing page.
    return challanPageShown ? NextStep::ClosingPage : NextStep::ChallanPage;
}

} // namespace mendora
