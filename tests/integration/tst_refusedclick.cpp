// A click whose press takes the focus from a box that its leaving check refuses, in each editor
// and on each kind of control the press may land on: the refusal is said once, the press does
// nothing else (no list opens, no command runs, the focus stays in the box) and nothing is stored;
// one more click on Save then stores what the screen holds.
#include "Controls.h"
#include "Settle.h"
#include "deductee/DeducteeFixture.h"
#include "salary/SalaryTyping.h"
#include "salary/frmSalary1819.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// An editor with a value its box refuses, the focus in that box.
class RefusedEntry {
public:
    virtual ~RefusedEntry() = default;
    virtual QWidget* window() = 0;
    virtual RecordingMessages& messages() = 0;
    virtual QStringList stored() = 0;
    // What the user mends before the next click on Save.
    virtual void mend() {}
    virtual QString savedMessage() const = 0;
    QLineEdit* box = nullptr;
    QString refusal;
    QString afterRefusal;        // what the box holds once refused
    QWidget* frame = nullptr;    // the frame the box stands in, when one is shown over the screen
};

// A Modify in a deductee editor (up to 2009-10 the older one) with 0.004 as the surcharge.
class DeducteeEntry : public RefusedEntry {
public:
    explicit DeducteeEntry(int year) : m_s(LargeChallanStatement(year)), m_w(ShowEditor(*m_s, year))
    {
        showRow(m_w.get(), 0);
        QTest::mouseClick(button(m_w.get(), "cmdModify"), Qt::LeftButton);
        FillCorrection(m_w.get(), year, false);
        box = mendora::test::box(m_w.get(), "txtRSurcharge");
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, S("0.004"));
        refusal = S("Only 2 decimal places are allowed");
        afterRefusal = box->text();
        m_s->fakes.messages.shown.clear();
    }
    QWidget* window() override { return m_w.get(); }
    RecordingMessages& messages() override { return m_s->fakes.messages; }
    QStringList stored() override { return m_s->tranRows() + m_s->rtranRows(); }
    void mend() override
    {
        box->selectAll();
        QTest::keyClicks(box, S("0"));
    }
    QString savedMessage() const override { return S("Record Updated Successfully"); }

private:
    std::unique_ptr<Statement> m_s;
    std::unique_ptr<QDialog> m_w;
};

// An Add in the salary editor from 2018-19, its Chapter VI-A frame open again and 80C 500000
// typed over a gross of 160000.
class SalaryEntry1819 : public RefusedEntry {
public:
    SalaryEntry1819() : m_st(S("2020-2021")), m_w(std::make_unique<frmSalary1819>(m_st.s))
    {
        m_w->show();
        QApplication::setActiveWindow(m_w.get());
        ClickButton(m_w.get(), "cmdAdd");
        TypeSalaryEntry(m_w.get(), NewEmployee(m_st.s.firstYear()));
        ClickButton(m_w.get(), "cmdVIADetails");
        TypeIntoBox(m_w.get(), S("txt80c"), S("500000"));
        box = mendora::test::box(m_w.get(), "txt80c");
        refusal = S("80C Deduction amount should not be greater than the 80C Gross Amount");
        afterRefusal = S("0");
        frame = child<QWidget>(m_w.get(), "fraChapterVIA");
        m_st.fakes.messages.shown.clear();
    }
    QWidget* window() override { return m_w.get(); }
    RecordingMessages& messages() override { return m_st.fakes.messages; }
    QStringList stored() override
    {
        QStringList out;
        for (const QVariantMap& r : m_st.db().rows(S("SELECT rowid FROM Salary ORDER BY rowid"))) {
            const QMap<QString, QString> row = StoredRow(m_st.db(), S("rowid = ?"), {r.first()});
            QStringList cells;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                cells << it.key() + u'=' + it.value();
            out << cells.join(u'|');
        }
        return out;
    }
    QString savedMessage() const override { return S("Record is Saved Successfully !"); }
    QMap<QString, QString> only() { return StoredRow(m_st.db(), S("1 = 1"), {}); }

private:
    SalaryStatement m_st;
    std::unique_ptr<frmSalary1819> m_w;
};

std::unique_ptr<RefusedEntry> Open(const QString& editor)
{
    if (editor == S("older deductee"))
        return std::make_unique<DeducteeEntry>(2009);
    if (editor == S("newer deductee"))
        return std::make_unique<DeducteeEntry>(2020);
    return std::make_unique<SalaryEntry1819>();
}

} // namespace

class TestRefusedClick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneRefusalForOneClick_data();
    void oneRefusalForOneClick();
};

void TestRefusedClick::oneRefusalForOneClick_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("click");
    // How the click meets the message: held until Enter closes it, let go while it stands, or
    // answered without the message taking the keyboard from the editor (as some window managers
    // show it).
    const QString held = S("held"), quick = S("let go"), kept = S("editor keeps the keyboard");
    for (const char* editor : {"older deductee", "newer deductee"}) {
        // The section list moves the focus on to Save when it is left.
        for (const QString& click : {held, quick, kept})
            QTest::addRow("%s, list, %s", editor, qPrintable(click)) << S(editor) << S("cmbRSpl") << click;
        for (const QString& click : {held, quick, kept})
            QTest::addRow("%s, Save, %s", editor, qPrintable(click)) << S(editor) << S("cmdAdd") << click;
        QTest::addRow("%s, another box", editor) << S(editor) << S("txtREduCess") << held;
    }
    for (const QString& click : {held, quick, kept})
        QTest::addRow("salary, Save, %s", qPrintable(click)) << S("salary") << S("cmdAdd") << click;
    for (const QString& click : {held, quick})
        QTest::addRow("salary, the frame's Ok, %s", qPrintable(click)) << S("salary") << S("cmdChapterVIAOk") << click;
    QTest::newRow("salary, another box of the frame") << S("salary") << S("txt80d") << held;
}

void TestRefusedClick::oneRefusalForOneClick()
{
    QFETCH(QString, editor);
    QFETCH(QString, target);
    QFETCH(QString, click);
    const std::unique_ptr<RefusedEntry> e = Open(editor);
    QWidget* w = e->window();
    QCOMPARE(QApplication::focusWidget(), e->box);
    const QStringList before = e->stored();
    QWidget* pressed = child<QWidget>(w, qPrintable(target));
    auto* list = qobject_cast<QComboBox*>(pressed);

    if (click == S("editor keeps the keyboard"))
        QTest::mouseClick(pressed, Qt::LeftButton);
    else
        ClickPressEnter(pressed, e->messages(), click == S("let go"));
    Settle();
    QCOMPARE(e->messages().texts(), QStringList{e->refusal});
    QCOMPARE(QApplication::focusWidget(), e->box);
    QCOMPARE(e->stored(), before);
    QCOMPARE(e->box->text(), e->afterRefusal);
    if (list)
        QVERIFY(!list->view()->isVisible());
    if (e->frame)
        QVERIFY(e->frame->isVisible());

    e->mend();
    e->messages().shown.clear();
    ClickPressEnter(button(w, "cmdAdd"), e->messages());
    Settle();
    QCOMPARE(e->messages().texts(), QStringList{e->savedMessage()});
    QVERIFY(e->stored() != before);
    if (auto* salary = dynamic_cast<SalaryEntry1819*>(e.get())) {
        // What is stored adds up: the reset 80C left the Chapter VI-A total.
        const QMap<QString, QString> row = salary->only();
        QCOMPARE(row.value(S("80c")), S("0"));
        QCOMPARE(row.value(S("totalvia")).toDouble(), row.value(S("80d")).toDouble());
        QCOMPARE(row.value(S("tottaxincome")).toDouble(),
                 row.value(S("grosstotincome")).toDouble() - row.value(S("totalvia")).toDouble());
    }
}

QTEST_MAIN(TestRefusedClick)
#include "tst_refusedclick.moc"
