/*
 * Unit tests for shared helpers, run by Qt Test: key filtering, text and field validation, combo
 * lookup, message boxes, financial-year identity on a Session, wrapping labels and rows, and the
 * date box. Each `_data` slot fills a table of named rows, and Qt Test then runs the slot of the
 * same name once per row, reading the columns with QFETCH. The message tests create a
 * FakeServices, which records shown boxes so their text, title and icon can be checked. The
 * wrapping tests rebuild each label's expected height with a QTextLayout and read layout counters
 * to prove that laying out is cached per text, font and width.
 */
#include "platform/DateBox.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"
#include "session/SharedWidgets.h"
#include "Fakes.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>
#include <cmath>

using namespace mendora;

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }
} // namespace

// Qt Test runs every private slot as a test in declaration order.
class TstShared : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filterNumericKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<int>("expected");
        // FilterNumericKey rewrites the key through its reference. Backspace and enter pass
        // through unchanged, other non-digits become 0, and '.' survives only when decimal is
        // true.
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
        // Surrounding blanks are ignored ("padded valid"), but an inner blank, a leading '.' or
        // '@', or no '.' after the '@' fails. A second '@' and a trailing dot are still accepted.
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
        // IsGHNumber expects an uppercase G or H followed only by digits. A bare "G" passes, while
        // an empty string, a lowercase "g" or a letter among the digits fails.
        QVERIFY(IsGHNumber(QStringLiteral("G")));
        QVERIFY(IsGHNumber(QStringLiteral("H1234")));
        QVERIFY(!IsGHNumber(QString()));
        QVERIFY(!IsGHNumber(QStringLiteral("g123")));
        QVERIFY(!IsGHNumber(QStringLiteral("G12A")));
        // A blank and '|' count as special, while '-', '=', '<' and '>' do not. Empty text has
        // none.
        QVERIFY(!HasSpecialCharacters(QString()));
        QVERIFY(HasSpecialCharacters(QStringLiteral("AB CD")));
        QVERIFY(!HasSpecialCharacters(QStringLiteral("AB-12=<>")));
        QVERIFY(HasSpecialCharacters(QStringLiteral("A|")));
        // Only the length is checked: empty text or exactly 15 characters, even blanks, passes,
        // while 14 and 16 fail.
        QVERIFY(IsGstnLengthValid(QString()));
        QVERIFY(IsGstnLengthValid(QString(15, QLatin1Char(' '))));
        QVERIFY(!IsGstnLengthValid(QString(14, QLatin1Char('A'))));
        QVERIFY(!IsGstnLengthValid(QString(16, QLatin1Char('A'))));
        // QuoteArgument wraps the text in double quotes and appends one space.
        QCOMPARE(QuoteArgument(QString()), QStringLiteral("\"\" "));
        // A null variant gives an empty string, and whole doubles print without a fraction or
        // exponent: 100000.0 gives "100000".
        QCOMPARE(NullToEmpty(QVariant()), QString());
        QCOMPARE(NullToEmpty(QVariant(0)), QStringLiteral("0"));
        QCOMPARE(NullToEmpty(QVariant(100000.0)), QStringLiteral("100000"));
        QCOMPARE(NullToEmpty(QVariant(1234.5)), QStringLiteral("1234.5"));
        // QuoteSql doubles each apostrophe so the text can sit inside a single-quoted SQL literal.
        QCOMPARE(QuoteSql(QStringLiteral("O'Brien's")), QStringLiteral("O''Brien''s"));
        QCOMPARE(QuoteSql(QStringLiteral("plain")), QStringLiteral("plain"));
        // The error number and description are joined with no separator: 13 and "Type mismatch"
        // give "13Type mismatch".
        QCOMPARE(ErrorBoxText(13, QStringLiteral("Type mismatch")), QStringLiteral("13Type mismatch"));
    }

    void comboAndMinistries()
    {
        // An empty box returns -1, but a non-empty box with no match returns 0, the first item.
        QComboBox empty;
        QCOMPARE(FindComboIndex(&empty, QStringLiteral("A"), false), -1);
        QComboBox box;
        box.addItem(QStringLiteral("X"), int('X'));
        box.addItem(QStringLiteral("A"), int('K'));
        // Text matching ignores case: "a" finds "A" at index 1.
        QCOMPARE(FindComboIndex(&box, QStringLiteral("a"), false), 1);
        QCOMPARE(FindComboIndex(&box, QStringLiteral("none"), false), 0);
        // With the flag set, the match is against item data holding a character code. Item 1
        // stores 'K', so "k" finds it even though its text is "A".
        QCOMPARE(FindComboIndex(&box, QStringLiteral("k"), true), 1);
        QComboBox ministries;
        // FillMinistryList appends 59 entries, starting with an empty one. Filling again appends
        // rather than replaces, so the count doubles to 118.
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
        // Per these checks, a box of only blanks returns false with no message. An empty box
        // returns true and shows one warning.
        QVERIFY(!RequireText(&blanks, QStringLiteral("Section Code")));
        QVERIFY(fakes.messages.shown.isEmpty());
        QLineEdit empty;
        QVERIFY(RequireText(&empty, QStringLiteral("Section Code")));
        QCOMPARE(fakes.messages.shown.size(), 1);
        QCOMPARE(fakes.messages.shown[0].text, QStringLiteral("Section Code Can not Be Empty"));
        QCOMPARE(fakes.messages.shown[0].title, QStringLiteral("vAvo"));
        QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Warning);
        // ShowErrorBox shows the ErrorBoxText format under its own title and with no icon.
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
        // The FY code is the first year plus the last two digits of the second ("2023-2024" gives
        // "202324"). The AY code is the same one year later. Quarters start in April: Q2 covers
        // Jul–Sep of the first year and Q4 covers Jan–Mar of the second.
        QTest::newRow("2023 Q2") << "2023-2024" << "Q2" << "202324" << "202425" << QDate(2023, 7, 1) << QDate(2023, 9, 30);
        QTest::newRow("2023 Q4") << "2023-2024" << "Q4" << "202324" << "202425" << QDate(2024, 1, 1) << QDate(2024, 3, 31);
        QTest::newRow("1999") << "1999-2000" << "Q1" << "199900" << "200001" << QDate(1999, 4, 1) << QDate(1999, 6, 30);
        // This row expects lowercase "q1" to give the Q4 dates, not the Q1 dates.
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
        // The form number, year and quarter text are stored together, and the codes and dates are
        // derived from them. g_QtrEndCopy must equal g_QtrEnd.
        s.setIdentity(QStringLiteral("26Q"), fy, quarter);
        QCOMPARE(s.g_FY, fyCode);
        QCOMPARE(s.g_AYCode, ayCode);
        QCOMPARE(s.g_FYStart, QDate(fy.left(4).toInt(), 4, 1));
        QCOMPARE(s.g_QtrStart, start);
        QCOMPARE(s.g_QtrEnd, end);
        QCOMPARE(s.g_QtrEndCopy, end);
        QCOMPARE(s.g_FormNo, QStringLiteral("26Q"));
        // The quarter end moves by the years between the old and new start years. For the 1999
        // row, 1999-06-30 moves 25 years to 2024.
        s.setFinancialYear(QStringLiteral("2024-2025"));   // same quarter text, new year
        QCOMPARE(s.g_QtrEnd.year(), end.year() + 2024 - fy.left(4).toInt());
        // Clearing empties the strings and makes the dates invalid.
        s.clearIdentity();
        QVERIFY(s.g_FormNo.isEmpty() && s.g_FY.isEmpty() && s.g_AYCode.isEmpty());
        QVERIFY(!s.g_QtrStart.isValid() && !s.g_FYStart.isValid());
    }

    // A wrapping label's height at each width is its lines as the text layout wraps them there.
    void wrappingLabelHeights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("buddy");
        QTest::newRow("words") << S("1. You may add a new challan. Deletion of challan is not allowed") << false;
        QTest::newRow("paragraphs")
            << S("2. Update of the challan is allowed:\nFor all the fields if challan status is \"Unmatched\"\n\n"
                 "For only section code/ Interest allocated / other Amt allocated")
            << false;
        QTest::newRow("formula") << S("Total (373)=[368+370+371-(369+372)] of the year, with  two blanks") << false;
        // The buddy flag is also passed to ShownText, so the reference layout sees the same text
        // the label draws.
        QTest::newRow("access key") << S("&Deductee's name && address as the bank wrote it") << true;
        QTest::newRow("punctuation") << S("He said \"yes\" ( maybe ) ! and 'so' ; ok - done / end  ,  x: 12 % [a] {b}?") << false;
        QTest::newRow("no-break blanks") << S("Rs.\u00a01,00,000 paid on 7\u00a0Aug\u00a02023 by cheque\tno. 123456") << false;
        QTest::newRow("one word") << S("Unmatched") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("ends in a line") << S("Balance as on the date\n") << false;
        QTest::newRow("paragraph separator") << S("Sheet \u2029named\u2028 across lines\r and tabs\tin it") << false;
        // Forty quoted entries make a text much wider than any tested width, forcing many wrapped
        // lines.
        QString sheets = S("Not listed:");
        for (int i = 0; i < 40; ++i)
            sheets += S(" \"Sheet of %1 returns (filed)\" (a chart),").arg(i + 1);
        QTest::newRow("long") << sheets + S("\nthey hold no cells to import.") << false;
    }
    void wrappingLabelHeights()
    {
        QFETCH(QString, text);
        QFETCH(bool, buddy);
        QWidget window;
        WrappingLabel* label = MakeWrappingLabel(S("lblNote"), text, &window);
        QLineEdit* box = new QLineEdit(&window);
        if (buddy)
            label->setBuddy(box);
        const int extra = label->width() - label->contentsRect().width();
        const int least = label->minimumSizeHint().width();
        const int whole = label->sizeHint().width();
        const QString shown = WrappingLabel::ShownText(text, buddy);
        QTextLayout layout(shown, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        // Aims for about 400 widths between the least and natural widths, never less than 1 apart.
        // For example, least 100 and whole 900 give a step of 2.
        const int step = std::max(1, (whole - least) / 400);
        // Runs 20 pixels past the natural width to cover widths where nothing wraps.
        for (int width = least; width <= whole + 20; width += step) {
            layout.beginLayout();
            qreal height = 0;
            int lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width - extra);
                // At the least width a single unbreakable word may overflow. At any wider width,
                // every line must fit.
                QVERIFY2(line.naturalTextWidth() <= width - extra || width == least,
                         qPrintable(S("a word wider than the least width at %1").arg(width)));
                height += line.height();
                ++lines;
            }
            layout.endLayout();
            // The expected height is the summed line heights rounded up once, plus the vertical
            // frame.
            QVERIFY2(label->heightForWidth(width) == int(std::ceil(height)) + (label->height() - label->contentsRect().height()),
                     qPrintable(S("at %1: %2 against %3 lines").arg(width).arg(label->heightForWidth(width)).arg(lines)));
        }
        // Unwrapped, it keeps its lines at any width.
        label->setWordWrap(false);
        // Without wrapping, the height must not depend on the width.
        QCOMPARE(label->heightForWidth(least), label->heightForWidth(whole + 100));
    }

    // A wrapping label shapes its text once for each text and font and lays it out to paint once
    // for each width it is painted at; a wrapping row arranges its controls once for each size.
    // Paints and a layout asking the same heights again lay out nothing.
    void wrappingLaysOutOncePerSize()
    {
        QWidget window;
        auto* v = new QVBoxLayout(&window);
        WrappingLabel* note = MakeWrappingLabel(
            S("lblNote"), S("2. Update of the challan is allowed for all the fields if its status is \"Unmatched\""), &window);
        v->addWidget(note);
        auto* row = new WrappingRow(&window);
        WrappingLabel* left = MakeWrappingLabel(S("lblLeft"), S("Allocatable amount of the challan"), row);
        WrappingLabel* right = MakeWrappingLabel(S("lblRight"), S("Challan Unmatched: the bank has not booked it"), row);
        row->add(left, 1);
        row->add(right);
        v->addWidget(row);
        v->addStretch(1);
        window.resize(700, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // Collects the three label layout counters, then the row's arrangement counter.
        const auto counts = [&] {
            return QList<int>{note->layoutsForTest(), left->layoutsForTest(), right->layoutsForTest(), row->arrangementsForTest()};
        };
        const QList<int> shown = counts();
        for (int i : shown.mid(0, 3))
            QCOMPARE(i, 2);   // measured, and laid out at the width it was painted at

        for (int round = 0; round < 3; ++round) {
            window.repaint();
            QCoreApplication::processEvents();
            for (WrappingLabel* l : {note, left, right}) {
                l->sizeHint();
                l->minimumSizeHint();
                for (int w = l->minimumSizeHint().width(); w < 800; w += 37)
                    l->heightForWidth(w);
            }
            window.layout()->invalidate();
            window.layout()->activate();
        }
        QCOMPARE(counts().mid(0, 3), shown.mid(0, 3));

        // Narrower: each label painted at a new width lays out once more; the row arranges again.
        window.resize(260, 300);
        QCoreApplication::processEvents();
        window.repaint();
        QCoreApplication::processEvents();
        const QList<int> narrow = counts();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(narrow[i], shown[i] + 1);
        QVERIFY(narrow[3] > shown[3]);
        // Painted again at that size: nothing laid out, nothing arranged.
        window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(counts(), narrow);

        // A new text is measured and laid out once.
        right->setText(S("Challan Matched"));
        QCoreApplication::processEvents();
        window.repaint();
        QCoreApplication::processEvents();
        // A new text costs two layouts, measuring and painting, while the other label stays at its
        // count.
        QCOMPARE(right->layoutsForTest(), narrow[2] + 2);
        QCOMPARE(note->layoutsForTest(), narrow[0]);
    }

    void dateBox()
    {
        // Digits typed from the start fill the date as DDMMYYYY. The state reports Empty, Invalid
        // or Valid.
        DateBox box;
        box.setObjectName(QStringLiteral("mskDate"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.state(), DateBox::State::Empty);
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("31022024"));
        // February 31 does not exist, so the full entry is Invalid. The leap day 29022024 below is
        // Valid.
        QCOMPARE(box.state(), DateBox::State::Invalid);
        box.clearDate();
        box.setCursorPosition(0);
        QTest::keyClicks(&box, QStringLiteral("29022024"));
        QCOMPARE(box.state(), DateBox::State::Valid);
        QCOMPARE(box.date(), QDate(2024, 2, 29));
        box.setCursorPosition(0);
        box.clearDate();
        // A partly typed date is Invalid, not Empty.
        QTest::keyClicks(&box, QStringLiteral("12"));
        QCOMPARE(box.state(), DateBox::State::Invalid);
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstShared)
#include "tst_shared.moc"
