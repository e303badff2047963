#pragma once
// Which controls of the deductee editor (frmTransFVU3) exist on screen, are enabled and how they
// are captioned, by the statement's form, year, quarter and parameter year, and how the reason,
// section and grossing-up choices change the screen afterwards. Pure functions: they return a
// ScreenLayout (settings keyed by control object name) and the window applies it.
//
// Applying a layout (the window keeps its own visible/enabled state and decides from it, never
// from the widgets, whose isEnabled() also reflects their parents):
//   for (auto it = layout.settings.cbegin(); it != layout.settings.cend(); ++it) {
//       const ControlSetting& s = it.value();
//       QWidget* w = findChild<QWidget*>(it.key());
//       if (s.visible)   setShown(w, *s.visible);
//       if (s.enabled)   setEnabledState(w, *s.enabled);
//       if (s.caption)   setCaption(w, *s.caption);          // QLabel / QAbstractButton text
//       if (s.maxLength) lineEdit->setMaxLength(*s.maxLength);
//       if (s.clear)     empty the box's text;
//       if (s.text)      set the box's text (date boxes: "00/00/0000");
//   }
// A control absent from a layout is left as it was. The rows stand in grids, so a hidden row
// gives its room to the rows under it.
#include "deductee/DeducteeIdentity.h"
#include <QMap>
#include <QString>
#include <optional>

namespace mendora {

struct ControlSetting {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<QString> caption;
    std::optional<int> maxLength;
    bool clear = false;                    // empty the box
    std::optional<QString> text;           // set the box's text

    bool operator==(const ControlSetting&) const = default;
};

struct ScreenLayout {
    QMap<QString, ControlSetting> settings;   // by object name

    ScreenLayout& show(const QString& name, bool visible = true);
    ScreenLayout& hide(const QString& name) { return show(name, false); }
    ScreenLayout& enable(const QString& name, bool enabled = true);
    ScreenLayout& disable(const QString& name) { return enable(name, false); }
    ScreenLayout& caption(const QString& name, const QString& text);
    ScreenLayout& maxLength(const QString& name, int length);
    ScreenLayout& clear(const QString& name);
    ScreenLayout& text(const QString& name, const QString& value);

    // Convenience for callers and tests: the setting, or the given default when not set.
    bool visible(const QString& name, bool dflt = false) const;
    bool enabled(const QString& name, bool dflt = true) const;
    QString captionOf(const QString& name) const;
    bool has(const QString& name) const { return settings.contains(name); }
};

// What stands on the screen when the opening decides its last rows: the first row of the first
// challan has been displayed by then (its filed reason and the two section codes), and whether
// the marker file "ImpCorrection.txt" exists in the program folder.
struct OpeningScreen {
    QString submittedReason;     // text of cmbSpl
    QString submittedSection;    // text of cmbTdsCode(0)
    QString correctedSection;    // text of cmbTdsCode(1)
    bool importMarkerExists = false;
};

// The screen after the editor's opening. Every conditional control gets an explicit visible
// value (and the captions their form's text), so the window needs no defaults of its own:
//  - section and certificate rows (lblSecCode, cmbTdsCode(0)/(1), lblCert, txtCertNo, txtRCertNo): year 2013 on;
//  - the twelve 27Q remittance controls: 27Q from 2013;
//  - lblIs115BAC, cmbIs115BAC: 27Q/27EQ with parameter year "2023-2024" on;
//  - grossing-up (27Q: cmbGrossingUp, cmbRGrossingUp) / value of purchase (27EQ: txtPurchase,
//    txtRPurchase) and lblGrossing with its caption;
//  - captions lblRate, lblCode, lblTds, lblDateofDed, lblTotal;
//  - enabled state of cmbRCode and cmbRBookEntry (the Submitted cmbCode and cmbBookEntry stay
//    disabled: a filed value never changes on screen); maxLength of txtRCertNo;
//  - lblAdditionalDetail/cmdAdditionalDetails by the submitted reason; frmAdditionalDetail hidden;
//  - the 94N row (lblExcess1cr, txtExcess1cr, txtRExcess1cr) by quarter, year and sections;
//  - cmdReadExcel by the marker file; lblNoOfRecord, the 4NF and 6CO-6CR rows and
//    frameValid69Help hidden.
ScreenLayout OpeningLayout(const DeducteeIdentity& id, const OpeningScreen& screen);

// Rows that follow the two section codes: 94N, 4NF and 6CO..6CR, given the filed code F
// (cmbTdsCode(0)) and the corrected code C (cmbTdsCode(1)). Form, year and quarter play no part.
ScreenLayout SectionRowsLayout(const QString& submittedSection, const QString& correctedSection);

// Hint shown in lblReason for the corrected reason (cmbRSpl text; trimmed and upper-cased here);
// nullopt means the hint stays as it was.
std::optional<QString> ReasonHint(const QString& correctedReason, const DeducteeIdentity& id);

// Additional-details controls after a choice of the corrected reason: 27Q from 2016-17 and 27EQ
// from 2017-18 with reason "C" show lblAdditionalDetail and cmdAdditionalDetails (27Q hides the
// non-resident rows of frmAdditionalDetail; 27EQ hides the contact rows, and the non-resident
// rows move up into their room); otherwise the two controls are hidden.
ScreenLayout AdditionalDetailsLayout(const QString& correctedReason, const DeducteeIdentity& id);

// Where the focus goes when a box is left; an empty result means "where the user sent it".
//  - cmbRSpl: "cmbRGrossingUp" when that box is shown, else "cmdAdd" before 2013-14.
//  - cmbRGrossingUp: "cmdAdd" before 2013-14.
//  - cmbrCountryOfRemit: always "cmdAdd".
QString FocusAfterReason(bool grossingUpShown, const DeducteeIdentity& id);
QString FocusAfterGrossingUp(const DeducteeIdentity& id);
inline QString FocusAfterCountry() { return QStringLiteral("cmdAdd"); }

} // namespace mendora
