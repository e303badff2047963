// The deductor editor's checks: each table row changes a screen that passes every check and
// names the one refusal expected (text, title, icon, focus, frame brought forward).
#include "deductor/DeductorLists.h"
#include "deductor/DeductorValidation.h"
#include "session/StatementPeriod.h"
#include <QtTest>

using namespace mendora;

namespace {

// Expected message-box title of most refusals; rows compare it exactly against the refusal's
// title.
const QString kApp = QStringLiteral("Tallisk");
// Second expected title, carried by the blank-PIN, STD-code, telephone, mobile-number and first
// e-mail-format refusals of the chain rows.
const QString kPallaquin = QStringLiteral("Pallaquin");

// Edits of the form "box=text" or, for a list, "cmbName#position".
void apply(DeductorScreen& screen, const QStringList& edits)
{
    // Edits apply in order, so a later edit of the same box wins. kCentral + {"txtAINNo="} first
    // sets the AIN to 1234567 and then empties it.
    for (const QString& e : edits) {
        const qsizetype hash = e.indexOf(QLatin1Char('#'));
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        // A '#' counts only past the first character and before any '='. "cmbStatus#8" has '#' at
        // 9 and no '=', so it becomes setIndex("cmbStatus", 8). "txtFax=a#b" has '=' at 6 before
        // '#' at 8, so "a#b" is set as text. The position goes through toInt, so "cmbStatus#-1"
        // sets index -1, and a non-number gives 0.
        if (hash > 0 && (eq < 0 || hash < eq))
            screen.setIndex(e.left(hash), e.mid(hash + 1).toInt());
        else
            screen.setText(e.left(eq), e.mid(eq + 1));
    }
}

// A company deductor of 2023-24 that passes every check.
DeductorScreen passingScreen()
{
    // Built afresh on each call, so every test changes its own copy and rows never leak into one
    // another.
    DeductorScreen s;
    // With these values the chain's "passes" row gets no refusal. Each chain row then breaks one
    // box on top of them and expects that box's refusal alone.
    apply(s, {"txtCoName=A.B. (India) Ltd", "txtPan=AAACA1234B", "txtResponsiblePersonPAN=ABCPS1234K",
              "txtAdd1=1 Main Road", "txtPerson=K Sharma", "txtAddress(0)=Flat 2", "txtDesig=Director",
              "txtPIN=400001", "txtPinEmployee=411001", "txtStdCd=022", "txtStdCd1=020", "txtPhone=23456789",
              "txtPhone1=2345678", "txtPMobileNo=9876543210", "txtFax=ab@ab.in", "txtFax1=ks@ab.in", "cmbStatus#8",
              "cmbState#18", "cmbState2#18", "txtDedSTDAlt=022", "txtDedTelNoAlt=1111", "txtDedEmailAlt=alt@ab.in",
              "txtResSTDAlt=020", "txtResTelAlt=2222", "txtResEmailAlt=ralt@ab.in", "txtGSTN=27AAACA1234B1Z5"});
    return s;
}

// Central government details that pass the government check.
const QStringList kCentral = {"cmbStatus#0", "txtPAOCode=PAO1", "txtDDOCode=DDO1", "cmbMinistry#12", "txtAINNo=1234567"};
// State government details that pass the government check.
const QStringList kState = {"cmbStatus#1", "cmbStateGovt#27", "txtAINNo=1234567"};

// One expected refusal. An empty text means none is expected, and the other fields then stay empty
// with icon None.
struct Expected {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    QString focus;
    QString frame;
};

} // namespace

// Registers MsgIcon with Qt's meta-type system. QTest::addColumn<MsgIcon> and QFETCH(MsgIcon, ...)
// need this to store the icon in a data row.
Q_DECLARE_METATYPE(mendora::MsgIcon)

class TstDeductorChecks : public QObject {
    Q_OBJECT

    static void refusalColumns()
    {
        // Rows stream their refusal values in this order (text, title, icon, focus, frame), after
        // any columns of their own. The lambdas and loops below must keep that order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("frame");
    }

    // Reads the current data row with QFETCH, so it can only be called from a test function whose
    // _data added refusalColumns().
    static void compareRefusal(const std::optional<DeductorRefusal>& r)
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(MsgIcon, icon);
        QFETCH(QString, focus);
        QFETCH(QString, frame);
        // An empty expected text means the check must pass. If it refused anyway, the failure
        // prints the refusal's text.
        if (text.isEmpty()) {
            QVERIFY2(!r, qPrintable(r ? r->message.text : QString()));
            return;
        }
        QVERIFY(r.has_value());
        QCOMPARE(r->message.text, text);
        QCOMPARE(r->message.title, title);
        QCOMPARE(r->message.icon, icon);
        // Rows have no buttons column: every refusal is expected to offer OK alone.
        QCOMPARE(r->message.buttons, MsgButtons::Ok);
        // Focus and frame are compared even when empty. A refusal that moves focus or shows a
        // frame the row does not name fails.
        QCOMPARE(r->focus, focus);
        QCOMPARE(r->showFrame, frame);
    }

private Q_SLOTS:
    // Rows pin which text counts as invalid. Empty text, capitals, the printable-ASCII sample,
    // code 32 and code 127 pass. Tab, CR/LF, an accented letter, a no-break space and a character
    // beyond one byte are invalid.
    void columnInvalidHash_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("capitals") << "ABC LTD" << false;
        QTest::newRow("printable ASCII") << "a-b (c) & d/e 'f' ~" << false;
        QTest::newRow("code 127 passes") << QString(QChar(127)) << false;
        QTest::newRow("code 32 passes") << " " << false;
        QTest::newRow("tab") << "AB\tC" << true;
        QTest::newRow("line break") << "AB\r\nC" << true;
        QTest::newRow("accented letter") << QString::fromUtf8("Caf\u00e9") << true;
        QTest::newRow("no-break space") << QString::fromUtf8("A\u00a0B") << true;
        QTest::newRow("outside the code page") << QString::fromUtf8("\u20b9 100") << true;
    }
    void columnInvalidHash()
    {
        QFETCH(QString, text);
        QFETCH(bool, invalid);
        QCOMPARE(ColumnInvalidHash(text), invalid);
        // The same text must give the same answer with the extra arguments 7 and 9, so for these
        // rows those arguments do not change the outcome.
        QCOMPARE(ColumnInvalidHash(text, 7, 9), invalid);
    }

    // Rows pin the accepted shape around AAACA1234B. The fourth character must be one of
    // ABCFGHJLPT. Letters must be capitals, the positions between fifth and last must be digits,
    // the last must be a letter, and the length is exactly ten. PANNOTREQD passes in any case;
    // PANAPPLIED does not.
    void deductorPan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Makes ten passing rows, one per letter, named through addRow's printf-style format. For
        // C the row is "holder letter C" with text AAACA1234B.
        for (QChar c : QStringLiteral("ABCFGHJLPT"))
            QTest::addRow("holder letter %c", c.toLatin1()) << QStringLiteral("AAA%1A1234B").arg(c) << true;
        QTest::newRow("holder letter D") << "AAADA1234B" << false;
        QTest::newRow("small letters") << "aaaca1234b" << false;
        QTest::newRow("small fifth letter") << "AAACa1234B" << false;
        QTest::newRow("digit tenth") << "AAACA12345" << false;
        QTest::newRow("letter among digits") << "AAACA12X4B" << false;
        QTest::newRow("nine characters") << "AAACA1234" << false;
        QTest::newRow("eleven characters") << "AAACA1234BB" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("PANNOTREQD") << "PANNOTREQD" << true;
        QTest::newRow("pannotreqd") << "pannotreqd" << true;
        QTest::newRow("PANAPPLIED is a deductee word") << "PANAPPLIED" << false;
    }
    void deductorPan()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidDeductorPan(text), valid);
    }

    // Each row gives a type letter and edits on an empty screen. Warn rows expect a Warning titled
    // kApp with no focus and no frame; pass rows expect no refusal.
    void governmentDetails_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QStringList>("edits");
        refusalColumns();
        const auto warn = [](const char* name, const char* letter, const QStringList& edits, const char* text) {
            QTest::newRow(name) << letter << edits << text << kApp << MsgIcon::Warning << "" << "";
        };
        const auto pass = [](const char* name, const char* letter, const QStringList& edits) {
            QTest::newRow(name) << letter << edits << "" << "" << MsgIcon::None << "" << "";
        };
        // S needs a state, and position 0 of cmbStateGovt counts as blank.
        warn("S without state", "S", {}, "State cannot be blank");
        warn("S with the blank state entry", "S", {"cmbStateGovt#0"}, "State cannot be blank");
        pass("S with a state", "S", {"cmbStateGovt#27"});
        pass("N with NRI", "N", {"cmbStateGovt#38"});
        // A and K must leave the state blank.
        warn("A with a state", "A", {"cmbStateGovt#5", "txtPAOCode=P", "txtDDOCode=D", "cmbMinistry#1"},
             "State must be blank");
        warn("K with a state", "K", {"cmbStateGovt#5"}, "State must be blank");
        // A needs PAO code, DDO code and ministry. A PAO code of blanks counts as empty, and
        // position 0 of cmbMinistry counts as no ministry.
        warn("A without PAO code", "A", {"txtDDOCode=D", "cmbMinistry#1"}, "PAO Code cannot be empty");
        warn("A with PAO code of blanks", "A", {"txtPAOCode=   ", "txtDDOCode=D", "cmbMinistry#1"},
             "PAO Code cannot be empty");
        warn("A without DDO code", "A", {"txtPAOCode=P", "cmbMinistry#1"}, "DDO Code cannot be empty");
        warn("A without ministry", "A", {"txtPAOCode=P", "txtDDOCode=D"}, "Ministry cannot be empty");
        warn("A with the blank ministry entry", "A", {"txtPAOCode=P", "txtDDOCode=D", "cmbMinistry#0"},
             "Ministry cannot be empty");
        pass("A complete", "A", {"txtPAOCode=P", "txtDDOCode=D", "cmbMinistry#1"});
        // D and G need a ministry but no codes.
        pass("D without codes", "D", {"cmbMinistry#3"});
        warn("D without ministry", "D", {}, "Ministry cannot be empty");
        warn("G without ministry", "G", {}, "Ministry cannot be empty");
        // K must leave PAO code, DDO code and ministry empty, yet a PAO code of blanks is taken as
        // empty and passes.
        pass("K with PAO code of blanks", "K", {"txtPAOCode=  "});
        warn("K with PAO code", "K", {"txtPAOCode=P1"}, "PAO Code must be empty");
        warn("K with DDO code", "K", {"txtDDOCode=D1"}, "DDO Code must be empty");
        warn("K with ministry", "K", {"cmbMinistry#4"}, "Ministry must be empty");
        // S refuses a ministry, while L and E accept a ministry or none.
        warn("S with a state and a ministry", "S", {"cmbStateGovt#2", "cmbMinistry#4"}, "Ministry must be empty");
        pass("L without ministry", "L", {});
        pass("L with ministry", "L", {"cmbMinistry#4"});
        pass("E with a state and a ministry", "E", {"cmbStateGovt#2", "cmbMinistry#4"});
        // Ministry position 58 also asks for txtOtherMinistry. The refusal focuses that box and
        // brings fraGovt forward, and a name of blanks counts as none.
        QTest::newRow("G with Others and no name")
            << "G" << QStringList{"cmbMinistry#58"} << "Enter the ministry name" << kApp << MsgIcon::Warning
            << "txtOtherMinistry" << "fraGovt";
        QTest::newRow("G with Others and a name of blanks")
            << "G" << QStringList{"cmbMinistry#58", "txtOtherMinistry=   "} << "Enter the ministry name" << kApp
            << MsgIcon::Warning << "txtOtherMinistry" << "fraGovt";
        pass("G with Others and a name", "G", {"cmbMinistry#58", "txtOtherMinistry=Fisheries"});
        // The state is examined before the PAO code, so A with a state and no codes reports the
        // state.
        warn("A: state reported before the empty PAO code", "A", {"cmbStateGovt#3"}, "State must be blank");
        // An empty letter asks for a state and for the PAO code, DDO code and ministry as well, so
        // it passes only with all four.
        warn("empty letter without state", "", {}, "State cannot be blank");
        warn("empty letter with state but no PAO code", "", {"cmbStateGovt#3"}, "PAO Code cannot be empty");
        pass("empty letter with everything", "", {"cmbStateGovt#3", "txtPAOCode=P", "txtDDOCode=D", "cmbMinistry#2"});
        // The wizard's category letters belong to no group.
        warn("category C with a state", "C", {"cmbStateGovt#3"}, "State must be blank");
        // O refuses a ministry, as K and S do.
        warn("category O with a ministry", "O", {"cmbMinistry#3"}, "Ministry must be empty");
        pass("category C with nothing", "C", {});
        // The letter is case-sensitive: small a falls in no group, so an empty screen passes.
        pass("small a is no government letter", "a", {});
    }
    // Starts from an empty DeductorScreen rather than passingScreen, so only the row's edits are
    // set.
    void governmentDetails()
    {
        QFETCH(QString, letter);
        QFETCH(QStringList, edits);
        DeductorScreen screen;
        apply(screen, edits);
        compareRefusal(CheckGovernmentDetails(letter, screen));
    }

    // Rows pin the alternate-contact rules. Blank boxes count as empty, and an STD code and
    // telephone must come as a pair. Both must be digits once blanks are ignored. E-mail faults
    // are Critical; the others are Information, and every refusal brings fraAlternateInfo forward.
    void alternateInfo_data()
    {
        QTest::addColumn<QStringList>("edits");
        refusalColumns();
        // Each refusal brings the frame forward and puts the focus on its box.
        const auto info = [](const char* name, const QStringList& edits, const char* text, const char* box) {
            QTest::newRow(name) << edits << text << kApp << MsgIcon::Information << box << "fraAlternateInfo";
        };
        const auto critical = [](const char* name, const QStringList& edits, const char* text, const char* box) {
            QTest::newRow(name) << edits << text << kApp << MsgIcon::Critical << box << "fraAlternateInfo";
        };
        // Pass rows leave every refusal column empty, which compareRefusal reads as "no refusal".
        const auto pass = [](const char* name, const QStringList& edits) {
            QTest::newRow(name) << edits << "" << "" << MsgIcon::None << "" << "";
        };
        pass("all empty", {});
        pass("all blank", {"txtDedSTDAlt= ", "txtDedTelNoAlt=  ", "txtDedEmailAlt=   ", "txtResSTDAlt= ",
                           "txtResTelAlt= ", "txtResEmailAlt= "});
        pass("complete", {"txtDedSTDAlt=022", "txtDedTelNoAlt=1111", "txtDedEmailAlt=a@b.in", "txtResSTDAlt=020",
                          "txtResTelAlt=2222", "txtResEmailAlt= r@b.in "});
        pass("blanks between digits", {"txtDedSTDAlt=0 22", "txtDedTelNoAlt=11 11", "txtResSTDAlt= 0 2 0",
                                       "txtResTelAlt=22 22 "});
        // Expected texts are compared character for character, including leading blanks and
        // doubled blanks.
        info("company telephone without STD code", {"txtDedTelNoAlt=1111"}, " Company's alternate STD code is missing.", "txtDedSTDAlt");
        info("company STD code without telephone", {"txtDedSTDAlt=022"}, " Company's alternate Tel No. is missing.", "txtDedTelNoAlt");
        info("company STD code with a letter", {"txtDedSTDAlt=02a", "txtDedTelNoAlt=1111"},
             "Please enter proper Company's alternate Std Code", "txtDedSTDAlt");
        // A sign, a point or an exponent form is refused even though each reads as a number; only
        // digits (and blanks) pass.
        info("company STD code with a sign", {"txtDedSTDAlt=-22", "txtDedTelNoAlt=1111"},
             "Please enter proper Company's alternate Std Code", "txtDedSTDAlt");
        info("company telephone in exponent form", {"txtDedSTDAlt=022", "txtDedTelNoAlt=1e5"},
             "Please enter proper Company's alternate  Tel No.", "txtDedTelNoAlt");
        info("company telephone with a point", {"txtDedSTDAlt=022", "txtDedTelNoAlt=11.5"},
             "Please enter proper Company's alternate  Tel No.", "txtDedTelNoAlt");
        // Alternate e-mails need an at sign and may not start with a point or put a point right
        // after the at sign.
        critical("company e-mail without at sign", {"txtDedEmailAlt=alt.ab.in"}, "Invalid Company's alternate eMail ID", "txtDedEmailAlt");
        critical("company e-mail starting with a point", {"txtDedEmailAlt=.a@b.in"},
                 "Invalid Company's alternate eMail ID", "txtDedEmailAlt");
        // The responsible person's boxes give the same kinds of refusal as the company's, with
        // their own texts and focus.
        info("person telephone without STD code", {"txtResTelAlt=2222"},
             " Responsible Person's alternate STD code is missing.", "txtResSTDAlt");
        info("person STD code without telephone", {"txtResSTDAlt=020"}, " Responsible Person's alternate Tel No. is missing.", "txtResTelAlt");
        info("person STD code with a letter", {"txtResSTDAlt=O20", "txtResTelAlt=2222"},
             "Please enter proper Responsible Person's alternate Std Code", "txtResSTDAlt");
        info("person telephone with a letter", {"txtResSTDAlt=020", "txtResTelAlt=22x2"},
             "Please enter proper Responsible Person's alternate Tel No.", "txtResTelAlt");
        critical("person e-mail with @.", {"txtResEmailAlt=r@.in"}, "Invalid Responsible Person's alternate eMail ID", "txtResEmailAlt");
        // The company e-mail is reported although the person's telephone without an STD code would
        // also refuse, so the company e-mail check runs first.
        critical("company e-mail reported before the person's STD code", {"txtDedEmailAlt=x", "txtResTelAlt=1"},
                 "Invalid Company's alternate eMail ID", "txtDedEmailAlt");
        // This check leaves txtResponsiblePersonPAN alone; the chain examines it earlier.
        pass("the responsible person's PAN is not examined", {"txtResponsiblePersonPAN=bad"});
    }
    // Like governmentDetails, this starts from an empty screen plus the row's edits.
    void alternateInfo()
    {
        QFETCH(QStringList, edits);
        DeductorScreen screen;
        apply(screen, edits);
        compareRefusal(CheckAlternateInfo(screen));
    }

    // Each row edits passingScreen and expects the first refusal of the whole chain, or none.
    void chain_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("newLayout");
        refusalColumns();
        // Defaults are form 26Q, year 2023-2024 and the newer layout, so most rows give only a
        // name, edits and an expectation.
        struct Row {
            const char* name;
            QStringList edits;
            Expected e;
            const char* form = "26Q";
            const char* year = "2023-2024";
            bool newLayout = true;
        };
        // No refusal: empty text, empty title, icon None, no focus, no frame.
        const Expected none{};
        // special and flat carry no focus of their own; rows always pair them with at().
        const Expected special{"Please remove special charactors", kApp, MsgIcon::None, "", ""};
        const Expected flat{"Please enter Flat / Door / Block No.", kApp, MsgIcon::None, "", ""};
        // Takes the Expected by value, sets the focus on that copy and returns it, so one message
        // serves several boxes. For example, at(flat, "txtAdd1") and at(flat, "txtAddress(0)")
        // differ only in focus.
        const auto at = [](Expected e, const char* focus) { e.focus = QString::fromLatin1(focus); return e; };
        // Refused for a malformed PAN on both layouts, and for an empty one only on the newer
        // layout; pannotreqd passes.
        const Expected badPan{"Invalid Pan", kApp, MsgIcon::Warning, "txtPan", ""};
        // Unlike the deductor PAN, PANNOTREQD in any case is refused here. The check runs in
        // 2012-13 too, and its refusal brings fraAlternateInfo forward.
        const Expected badPersonPan{"Enter valid Responsible person PAN", kApp, MsgIcon::Warning, "txtResponsiblePersonPAN",
                                    "fraAlternateInfo"};
        // pinCode, std, phone, mobile, mobile10 and email carry kPallaquin, while pinLow and the
        // rest carry kApp; rows pin which title goes with which message.
        const Expected pinCode{"Please enter PIN Code", kPallaquin, MsgIcon::Information, "txtPIN", ""};
        // 110000 is refused and 110001 passes, so 110001 is the lowest PIN accepted. A PIN with a
        // leading blank passes.
        const Expected pinLow{"PIN cannot be less than 110001", kApp, MsgIcon::Information, "txtPIN", ""};
        const Expected std{"Please enter proper Std Code", kPallaquin, MsgIcon::Information, "txtStdCd", ""};
        const Expected phone{"Please enter proper Telephone No.", kPallaquin, MsgIcon::Information, "txtPhone", ""};
        // Asked only of a company: rows with kCentral or kState and a blank mobile number pass.
        const Expected mobile{"Please enter Responsible Person's mobile number.", kPallaquin, MsgIcon::Information,
                              "txtPMobileNo", ""};
        // Nine digits are refused, yet the row with nine digits and a trailing blank passes.
        const Expected mobile10{"Please enter 10 digit Mobile No.", kPallaquin, MsgIcon::Information, "txtPMobileNo", ""};
        const Expected email{"Invalid E-Mail Id", kPallaquin, MsgIcon::Information, "txtFax", ""};
        // The email rows cover a blank, a caret, a missing at sign and no point after it. "@.", a
        // leading point and a leading at sign pass that and reach this Critical refusal instead.
        const Expected emailId{"Invalid eMail ID", kApp, MsgIcon::Critical, "txtFax", ""};
        // The text holds a CR LF and blanks at both ends, all compared exactly. It fires when the
        // company, person and mobile telephones are all blank.
        const Expected phones{" Company Phone No/ Responsible Person's Phone No is missing \r\n"
                              "Responsible Person's mobile number is mandatory.",
                              kApp, MsgIcon::Information, "txtPhone", ""};
        // Fires when either STD code is blank, even with the mobile number as the only telephone.
        const Expected stdMissing{" Company STD code + Phone No/ Responsible Person's Phone No is missing. ", kApp,
                                  MsgIcon::Information, "txtStdCd", ""};
        // Focuses txtAINNo and brings fraGovt forward.
        const Expected ain{" Accounts Office Identification Number (AIN) Cannot Be Blank.", kApp, MsgIcon::Information,
                           "txtAINNo", "fraGovt"};
        // Fires for GSTNs of 14 and 16 characters; an empty GSTN passes.
        const Expected gstnLength{"Enter valid Goods and Services Tax Number [GSTN]", kApp, MsgIcon::Warning, "txtGSTN", ""};
        // Fires for a fifteen-character GSTN with a slash or a blank, while a hyphen passes.
        const Expected gstnChars{"Goods and Services Tax Number [GSTN] can contain only numbers and characters.", kApp,
                                 MsgIcon::Warning, "txtGSTN", ""};

        // Rows show what the chain keeps. Names and designation of blanks pass, but empty ones do
        // not. A blank AIN passes, while an empty one is refused for government types on 24Q and
        // 26Q from 2013, not on 27Q, 27EQ or 2012-13. A leftover PAO code is not examined for a
        // company. The last group shows that when two boxes are wrong, only the earlier check's
        // refusal comes back.
        const QList<Row> rows = {
            {"passes", {}, none},
            {"central government passes", kCentral, none},
            {"state government passes", kState, none},
            // names, PANs and first address lines
            {"name empty", {"txtCoName="}, {"Please enter Company Name", kApp, MsgIcon::None, "txtCoName", ""}},
            {"name of blanks passes", {"txtCoName=   ", "txtDesig=  "}, none},
            {"name with a tab", {"txtCoName=A\tB"}, at(special, "txtCoName")},
            {"name with an accented letter", {QString::fromUtf8("txtCoName=Caf\u00e9")}, at(special, "txtCoName")},
            {"PAN holder letter D", {"txtPan=AAADA1234B"}, badPan},
            {"PAN in small letters", {"txtPan=aaaca1234b"}, badPan},
            {"PAN empty, newer layout", {"txtPan="}, badPan},
            {"PAN empty, older layout", {"txtPan="}, none, "26Q", "2023-2024", false},
            {"PAN wrong, older layout", {"txtPan=AAACA1234"}, badPan, "26Q", "2023-2024", false},
            {"PAN not required", {"txtPan=pannotreqd"}, none},
            {"person PAN not required", {"txtResponsiblePersonPAN=PANNOTREQD"}, badPersonPan},
            {"person PAN not required, small letters", {"txtResponsiblePersonPAN=Pannotreqd"}, badPersonPan},
            {"person PAN in small letters", {"txtResponsiblePersonPAN=abcps1234k"}, badPersonPan},
            {"person PAN empty", {"txtResponsiblePersonPAN="}, badPersonPan},
            {"person PAN checked before 2013", {"txtResponsiblePersonPAN=X"}, badPersonPan, "26Q", "2012-2013"},
            {"first address line empty", {"txtAdd1="}, at(flat, "txtAdd1")},
            {"first address line of blanks passes", {"txtAdd1= "}, none},
            {"person empty", {"txtPerson="}, {"Please enter Authorised Person Name", kApp, MsgIcon::None, "txtPerson", ""}},
            {"person with a line break", {"txtPerson=K\nSharma"}, at(special, "txtPerson")},
            {"person's first address line empty", {"txtAddress(0)="}, at(flat, "txtAddress(0)")},
            {"designation empty", {"txtDesig="}, {"Please enter Designation", kApp, MsgIcon::None, "txtDesig", ""}},
            {"designation with a tab", {"txtDesig=\tDirector"}, at(special, "txtDesig")},
            // PIN codes
            {"PIN blank", {"txtPIN=  "}, pinCode},
            {"PIN with a letter", {"txtPIN=40A001"}, {"Please enter proper PIN", kApp, MsgIcon::None, "txtPIN", ""}},
            {"PIN in exponent form", {"txtPIN=1.5e10"}, {"Please enter proper PIN", kApp, MsgIcon::None, "txtPIN", ""}},
            {"PIN with a sign", {"txtPIN=+40001"}, {"Please enter proper PIN", kApp, MsgIcon::None, "txtPIN", ""}},
            {"PIN of five digits", {"txtPIN=40001"}, {"Please enter 6 digit pin code", kApp, MsgIcon::Information, "txtPIN", ""}},
            {"PIN 110000", {"txtPIN=110000"}, pinLow},
            {"PIN 110001", {"txtPIN=110001"}, none},
            {"PIN with a leading blank", {"txtPIN= 110001"}, none},
            {"person PIN blank", {"txtPinEmployee="}, at(pinCode, "txtPinEmployee")},
            {"person PIN with a letter", {"txtPinEmployee=4110O1"},
             {"Please enter proper PIN for Responsible Person", kApp, MsgIcon::None, "txtPinEmployee", ""}},
            {"person PIN of seven digits", {"txtPinEmployee=4110011"},
             {"Please enter 6 digit PIN for Responsible Person", kApp, MsgIcon::Information, "txtPinEmployee", ""}},
            {"person PIN 110000", {"txtPinEmployee=110000"}, at(pinLow, "txtPinEmployee")},
            {"PIN reported before the person's PIN", {"txtPIN=110000", "txtPinEmployee="}, pinLow},
            // telephones
            {"STD code with a letter", {"txtStdCd=02a"}, std},
            {"STD code with blanks between digits", {"txtStdCd=0 22"}, none},
            {"person STD code with a point", {"txtStdCd1=0.20"}, at(std, "txtStdCd1")},
            {"all three telephones blank", {"txtPhone=", "txtPhone1= ", "txtPMobileNo="}, phones},
            {"all three blank, central government", kCentral + QStringList{"txtPhone=", "txtPhone1=", "txtPMobileNo="},
             phones},
            {"mobile number alone", {"txtPhone=", "txtPhone1="}, none},
            {"mobile number blank for a company", {"txtPMobileNo="}, mobile},
            {"mobile number blank, central government", kCentral + QStringList{"txtPMobileNo="}, none},
            {"mobile number blank, state government", kState + QStringList{"txtPMobileNo="}, none},
            {"mobile number of nine digits", {"txtPMobileNo=987654321"}, mobile10},
            {"mobile number with a trailing blank", {"txtPMobileNo=987654321 "}, none},
            {"telephone with a letter", {"txtPhone=2345x"}, phone},
            {"person telephone with a letter", {"txtPhone1=2345x"}, at(phone, "txtPhone1")},
            // e-mail addresses
            {"e-mail with a blank", {"txtFax=a b@ab.in"}, email},
            {"e-mail with a caret", {"txtFax=ab^@ab.in"}, email},
            {"e-mail without at sign", {"txtFax=ab.ab.in"}, email},
            {"e-mail without point after the at sign", {"txtFax=a.b@abin"}, email},
            {"person e-mail without at sign", {"txtFax1=ks"}, at(email, "txtFax1")},
            {"both e-mails blank", {"txtFax=", "txtFax1=  "},
             {"Either Company/Res Person EmailID is required.", kApp, MsgIcon::Information, "txtFax", ""}},
            {"person e-mail alone", {"txtFax="}, none},
            {"company e-mail alone", {"txtFax1="}, none},
            {"e-mail with @.", {"txtFax=ab@.ab.in"}, emailId},
            {"e-mail starting with a point", {"txtFax=.ab@ab.in"}, emailId},
            {"person e-mail starting with at sign", {"txtFax1=@ks.ab.in"}, at(emailId, "txtFax1")},
            {"e-mail with surrounding blanks", {"txtFax= ab@ab.in "}, none},
            // type and government details
            {"no type chosen", {"cmbStatus#-1"}, {"Status Cannot Be Blank", kApp, MsgIcon::Critical, "cmbStatus", ""}},
            {"state government without state", {"cmbStatus#1", "txtAINNo=1"},
             {"State cannot be blank", kApp, MsgIcon::Warning, "", ""}},
            {"central government with Others and no name", kCentral + QStringList{"cmbMinistry#58"},
             {"Enter the ministry name", kApp, MsgIcon::Warning, "txtOtherMinistry", "fraGovt"}},
            {"company with a leftover PAO code is not checked", {"txtPAOCode=P1"}, none},
            {"company STD code blank", {"txtStdCd="}, stdMissing},
            {"person STD code blank", {"txtStdCd1= "}, stdMissing},
            {"STD codes required with the mobile number alone", {"txtPhone=", "txtPhone1=", "txtStdCd1="}, stdMissing},
            {"alternate check from 2013", {"txtDedSTDAlt="},
             {" Company's alternate STD code is missing.", kApp, MsgIcon::Information, "txtDedSTDAlt", "fraAlternateInfo"}},
            {"no alternate check before 2013", {"txtDedSTDAlt="}, none, "26Q", "2012-2013"},
            // AIN
            {"AIN empty, central government, 26Q", kCentral + QStringList{"txtAINNo="}, ain},
            {"AIN empty, state government, 24Q", kState + QStringList{"txtAINNo="}, ain, "24Q"},
            {"AIN empty, central government, 27Q", kCentral + QStringList{"txtAINNo="}, none, "27Q"},
            {"AIN empty, central government, 27EQ", kCentral + QStringList{"txtAINNo="}, none, "27EQ"},
            {"AIN empty, 2012-13", kCentral + QStringList{"txtAINNo="}, none, "26Q", "2012-2013"},
            {"AIN of blanks", kCentral + QStringList{"txtAINNo=  "}, none},
            {"AIN empty, statutory body", {"cmbStatus#2", "cmbMinistry#3"}, none},
            // GSTN
            {"GSTN empty", {"txtGSTN="}, none},
            {"GSTN of 14 characters", {"txtGSTN=27AAACA1234B1Z"}, gstnLength},
            {"GSTN of 16 characters", {"txtGSTN=27AAACA1234B1Z55"}, gstnLength},
            {"GSTN of 15 with a hyphen", {"txtGSTN=27AAACA1234B-Z5"}, none},
            {"GSTN of 15 with a slash", {"txtGSTN=27AAACA1234B/Z5"}, gstnChars},
            {"GSTN of 15 with a blank", {"txtGSTN=27AAACA1234B Z5"}, gstnChars},
            // only the first fault is reported
            {"name before PAN", {"txtCoName=", "txtPan=X"}, {"Please enter Company Name", kApp, MsgIcon::None, "txtCoName", ""}},
            {"telephones before e-mail", {"txtPhone=x", "txtFax=bad"}, phone},
            {"e-mail before type", {"txtFax=bad", "cmbStatus#-1"}, email},
            {"type before STD code", {"cmbStatus#-1", "txtStdCd="},
             {"Status Cannot Be Blank", kApp, MsgIcon::Critical, "cmbStatus", ""}},
            {"STD code before alternate contacts", {"txtStdCd=", "txtDedSTDAlt="}, stdMissing},
            {"AIN before GSTN", kCentral + QStringList{"txtAINNo=", "txtGSTN=1"}, ain},
        };
        // Streams each row in the column order set above: edits, form, year, layout, then the
        // refusal columns.
        for (const Row& r : rows) {
            QTest::newRow(r.name) << r.edits << r.form << r.year << r.newLayout << r.e.text << r.e.title << r.e.icon
                                  << r.e.focus << r.e.frame;
        }
    }
    // Runs the full chain on passingScreen with the row's edits and compares the one refusal it
    // returns.
    void chain()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, form);
        QFETCH(QString, year);
        QFETCH(bool, newLayout);
        // Each row's edits land on top of a screen that passes, so only the edited box can cause a
        // refusal.
        DeductorScreen screen = passingScreen();
        apply(screen, edits);
        // The revised letter follows the chosen type.
        const QString letter = DeductorTypeLetter(screen.index(QStringLiteral("cmbStatus")));
        // The quarter is fixed at Q3; form, year and layout come from the row.
        const DeductorValidation v
            = ValidateDeductor(screen, letter, StatementPeriod::make(form, year, QStringLiteral("Q3")), newLayout);
        compareRefusal(v.refusal);
    }

    // Rows pin which frames the validation asks to hide. A frame is listed only when its check ran
    // and passed, and QCOMPARE on QStringList also checks the order, fraGovt before
    // fraAlternateInfo.
    void framesHiddenByPassingChecks_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("company 2023") << QStringList{} << "2023-2024" << QStringList{"fraAlternateInfo"};
        // In 2012-13 the alternate check does not run, so its frame is not hidden.
        QTest::newRow("company 2012") << QStringList{} << "2012-2013" << QStringList{};
        QTest::newRow("central government 2023") << kCentral << "2023-2024" << QStringList{"fraGovt", "fraAlternateInfo"};
        // The blank STD code stops the chain after the government check passed and before the
        // alternate check, so only fraGovt is hidden.
        QTest::newRow("government passed, STD code refused")
            << (kCentral + QStringList{"txtStdCd="}) << "2023-2024" << QStringList{"fraGovt"};
        // cmbStatus#1 with no state fails the government check, so nothing is hidden.
        QTest::newRow("government refused") << QStringList{"cmbStatus#1"} << "2023-2024" << QStringList{};
    }
    void framesHiddenByPassingChecks()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, year);
        QFETCH(QStringList, hidden);
        DeductorScreen screen = passingScreen();
        apply(screen, edits);
        const QString letter = DeductorTypeLetter(screen.index(QStringLiteral("cmbStatus")));
        // Form 26Q and the newer layout are fixed, so only the year and edits vary.
        const DeductorValidation v = ValidateDeductor(screen, letter, StatementPeriod::make("26Q", year, "Q3"), true);
        QCOMPARE(v.hideFrames, hidden);
    }
};

// QTEST_GUILESS_MAIN builds main with a QCoreApplication and no GUI, and runs each private slot
// once per row of its _data function.
QTEST_GUILESS_MAIN(TstDeductorChecks)
#include "tst_deductorchecks.moc"
