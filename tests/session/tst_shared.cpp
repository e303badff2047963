#include "platform/DateBox.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"
#include "session/SharedWidgets.h"
#include "Fakes.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace mendora;

class TstShared : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filterNumericKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<int>("expected");
        QTest::newRow("backspace") << 8 << false << 8;
        QTest::newRow("enter") << 13 << false << 13;
        QTest::newRow("escape") << 27 << false << 0;
        QTest::newRow("blank") << int(' ') << true << 0;
        QTest::newRow("minus") << int('-') << true << 0;
        QTest::newRow("digit") << int('7') << false << int('7');
        QTest::newRow("point refused") << int('.') << false << 0;
        QTest::newRow("point allowed") << int('.') << true << int('.');
        QTest::newRow("letter") << int('a') << true << 0;
    }
    void filterNumericKey()
    {
        QFETCH(int, key);
        QFETCH(bool, decimal);
        QFETCH(int, expected);
        FilterNumericKey(key, decimal);
        QCOMPARE(key, expected);
    }

    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("inner blank") << "a b@c.d" << false;
        QTest::newRow("no dot after at") << "a@b" << false;
        QTest::newRow("dot only before at") << "a.b@c" << false;
        QTest::newRow("at dot") << "a@.bc" << false;
        QTest::newRow("starts with dot") << "  .a@b.c" << false;
        QTest::newRow("starts with at") << "@a.b" << false;
        QTest::newRow("caret") << "a^b@c.d" << false;
        QTest::newRow("padded valid") << "  a@b.c  " << true;
        QTest::newRow("second at") << "a@b@c.d" << true;
        QTest::newRow("trailing dot") << "a@b." << true;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidEmail(text), valid);
    }

    void fieldChecks()
    {
        QVERIFY(IsGHNumber(QStringLiteral("G")));
        QVERIFY(IsGHNumber(QStringLiteral("H1234")));
        QVERIFY(!IsGHNumber(QString()));
        QVERIFY(!IsGHNumber(QStringLiteral("g123")));
        QVERIFY(!IsGHNumber(QStringLiteral("G12A")));
        QVERIFY(!HasSpecialCharacters(QString()));
        QVERIFY(HasSpecialCharacters(QStringLiteral("AB CD")));
        QVERIFY(!HasSpecialCharacters(QStringLiteral("AB-12=<>")));
        QVERIFY(HasSpecialCharacters(QStringLiteral("A|")));
        QVERIFY(IsGstnLengthValid(QString()));
        QVERIFY(IsGstnLengthValid(QString(15, QLatin1Char(' '))));
        QVERIFY(!IsGstnLengthValid(QString(14, QLatin1Char('A'))));
        QVERIFY(!IsGstnLengthValid(QString(16, QLatin1Char('A'))));
        QCOMPARE(QuoteArgument(QString()), QStringLiteral("\"\" "));
        QCOMPARE(NullToEmpty(QVariant()), QString());
        QCOMPARE(NullToEmpty(QVariant(0)), QStringLiteral("0"));
        QCOMPARE(NullToEmpty(QVariant(100000.0)), QStringLiteral("100000"));
        QCOMPARE(NullToEmpty(QVariant(1234.5)), QStringLiteral("1234.5"));
        QCOMPARE(QuoteSql(QStringLiteral("O'Brien's")), QStringLiteral("O''Brien''s"));
        QCOMPARE(QuoteSql(QStringLiteral("plain")), QStringLiteral("plain"));
        QCOMPARE(ErrorBoxText(13, QStringLiteral("Type mismatch")), QStringLiteral("13Type mismatch"));
    }

    void comboAndMinistries()
    {
        QComboBox empty;
        QCOMPARE(FindComboIndex(&empty, QStringLiteral("A"), false), -1);
        QComboBox box;
        box.addItem(QStringLiteral("X"), int('X'));
        box.addItem(QStringLiteral("A"), int('K'));
        QCOMPARE(FindComboIndex(&box, QStringLiteral("a"), false), 1);
        QCOMPARE(FindComboIndex(&box, QStringLiteral("none"), false), 0);
        QCOMPARE(FindComboIndex(&box, QStringLiteral("k"), true), 1);
        QComboBox ministries;
        FillMinistryList(&ministries);
        QCOMPARE(ministries.count(), 59);
        QCOMPARE(ministries.itemText(0), QString());
        QCOMPARE(ministries.itemText(11), QStringLiteral("Finance"));
        QCOMPARE(ministries.itemText(58), QStringLiteral("Others"));
        FillMinistryList(&ministries);
        QCOMPARE(ministries.count(), 118);
    }

    void requireTextAndErrorBox()
    {
        test::FakeServices fakes;
        QLineEdit blanks;
        blanks.setText(QStringLiteral("   "));
        QVERIFY(!RequireText(&blanks, QStringLiteral("Section Code")));
        QVERIFY(fakes.messages.shown.isEmpty());
        QLineEdit empty;
        QVERIFY(RequireText(&empty, QStringLiteral("Section Code")));
        QCOMPARE(fakes.messages.shown.size(), 1);
        QCOMPARE(fakes.messages.shown[0].text, QStringLiteral("Section Code Can not Be Empty"));
        QCOMPARE(fakes.messages.shown[0].title, QStringLiteral("vAvo"));
        QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Warning);
        ShowErrorBox(5, QStringLiteral("Invalid procedure call"));
        QCOMPARE(fakes.messages.shown[1].text, QStringLiteral("5Invalid procedure call"));
        QCOMPARE(fakes.messages.shown[1].title, QStringLiteral("Pallaquin"));
        QCOMPARE(fakes.messages.shown[1].icon, MsgIcon::None);
    }

    void identity_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("fyCode");
        QTest::addColumn<QString>("ayCode");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("2023 Q2") << "2023-2024" << "Q2" << "202324" << "202425" << QDate(2023, 7, 1) << QDate(2023, 9, 30);
        QTest::newRow("2023 Q4") << "2023-2024" << "Q4" << "202324" << "202425" << QDate(2024, 1, 1) << QDate(2024, 3, 31);
        QTest::newRow("1999") << "1999-2000" << "Q1" << "199900" << "200001" << QDate(1999, 4, 1) << QDate(1999, 6, 30);
        QTest::newRow("lower q1 is Q4") << "2023-2024" << "q1" << "202324" << "202425" << QDate(2024, 1, 1) << QDate(2024, 3, 31);
    }
    void identity()
    {
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        QFETCH(QString, fyCode);
        QFETCH(QString, ayCode);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        Session s;
        s.setIdentity(QStringLiteral("26Q"), fy, quarter);
        QCOMPARE(s.g_FY, fyCode);
        QCOMPARE(s.g_AYCode, ayCode);
        QCOMPARE(s.g_FYStart, QDate(fy.left(4).toInt(), 4, 1));
        QCOMPARE(s.g_QtrStart, start);
        QCOMPARE(s.g_QtrEnd, end);
        QCOMPARE(s.g_QtrEndCopy, end);
        QCOMPARE(s.g_FormNo, QStringLiteral("26Q"));
        s.setFinancialYear(QStringLiteral("2024-2025"));   // same quarter text, new year
        QCOMPARE(s.g_QtrEnd.year(), end.year() + 2024 - fy.left(4).toInt());
        s.clearIdentity();
        QVERIFY(s.g_FormNo.isEmpty() && s.g_FY.isEmpty() && s.g_AYCode.isEmpty());
        QVERIFY(!s.g_QtrStart.isValid() && !s.g_FYStart.isValid());
    }

    void dateBox()
    {
        DateBox box;
        box.setObjectName(QStringLiteral("mskDate"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.state(), DateBox::State::Empty);
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("31022024"));
        QCOMPARE(box.state(), DateBox::State::Invalid);
        box.clearDate();
        box.setCursorPosition(0);
        QTest::keyClicks(&box, QStringLiteral("29022024"));
        QCOMPARE(box.state(), DateBox::State::Valid);
        QCOMPARE(box.date(), QDate(2024, 2, 29));
        box.setCursorPosition(0);
        box.clearDate();
        QTest::keyClicks(&box, QStringLiteral("12"));
        QCOMPARE(box.state(), DateBox::State::Invalid);
    }
};

QTEST_MAIN(TstShared)
#include "tst_shared.moc"
