#pragma once
// Typing a salary record into the salary editor's controls as the user does.
#include "Controls.h"
#include "SalaryFixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPair>
#include <QTest>

namespace mendora::test {

// Types into a box: the focus moves there first (so the box left runs its rules), a list picks
// the entry.
inline void TypeIntoBox(QWidget* window, const QString& box, const QString& text)
{
    QWidget* c = child<QWidget>(window, qPrintable(box));
    if (qobject_cast<QComboBox*>(c)) {
        choose(window, qPrintable(box), text);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(c);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QString keys = text;
    if (!edit->inputMask().isEmpty())
        keys.remove(QLatin1Char('/'));   // a date box steps over its separators
    if (keys.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, keys);
}

inline void ClickButton(QWidget* window, const char* name) { QTest::mouseClick(button(window, name), Qt::LeftButton); }

// Opens a pop-up frame with its button, types its boxes and closes it with the button given.
inline void TypeIntoFrame(QWidget* window, const char* open, const QList<QPair<QString, QString>>& boxes, const char* close)
{
    ClickButton(window, open);
    for (const auto& [box, text] : boxes)
        TypeIntoBox(window, box, text);
    ClickButton(window, close);
}

// Types a whole record into the editor from 2018-19: the main frame's boxes, then each pop-up
// frame's, each closed with its Ok.
inline void TypeSalaryEntry(QWidget* window, const SalaryEntry& e)
{
    for (const auto& [box, text] : e.main)
        TypeIntoBox(window, box, text);
    TypeIntoFrame(window, "cmdTaxDetails", e.taxable, "cmdTaxDet");
    TypeIntoFrame(window, "cmdExamptionDetails", e.exemptions, "cmdExemption");
    TypeIntoFrame(window, "cmdVIADetails", e.chapterVIA, "cmdChapterVIAOk");
    TypeIntoFrame(window, "cmdAdditionalDetails", e.additional, "cmdOK");
}

} // namespace mendora::test
