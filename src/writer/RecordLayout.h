#pragma once
// What sets the older record layout (statements up to 2009-10) apart from the newer one. Both
// are written by the same CreateFile and record writers; every rule in which the older layout
// differs, beyond what the year gates of the newer one already leave out, is one member here.
#include "session/StatementPeriod.h"
#include <QString>

namespace mendora {

struct RecordLayout {
    // BH field 70: "0" in the C5 batch of Form 24Q, fourth quarter.
    bool salaryPanBatchTail;

    // CD field 14 of a challan paid by book entry takes the revised-else-filed voucher number
    // when the statement came in the new file layout.
    bool bookEntryVoucherElseFiled;
    // CD field 16 (bank branch) is written also for a challan paid by book entry.
    bool branchOfBookEntry;
    // CD field 21 (section) of a C3 challan without a revised row carries the filed section.
    bool sectionOfUnrevisedChallan;
    // CD field 37 (paid by) of an added nil challan is left empty.
    bool nilAddedChallanWithoutPaidBy;
    // CD field 37 (paid by) of the C5 batch carries the filed value.
    bool paidByInPanCorrection;

    // DD field 6: a deductee whose Form 26A was filed ("F") keeps that mode.
    bool form26AMode;
    // DD field 7 (Form 24Q employee serial): the first serial that is not 0, the correction's
    // and then the filed one, also for a deleted row; else the corrected-else-filed serial,
    // empty for a deleted row.
    bool employeeSerialFirstNonZero;
    // DD field 12 of a deleted row: a filed PAN that is one of the PAN words stands in for the
    // PAN reference number.
    bool panWordAsPanRefOfDeletedRow;
    // DD field 24: Form 27Q writes the filed date of deduction of a row without a corrected PAN
    // (or with "PANNOTAVBL") even where the date is otherwise left out.
    bool deductionDateOfPanNotAvailable27Q;
    // DD field 27: Form 27Q writes the row's own grossing-up flag in the third quarter where the
    // field is otherwise left out.
    bool grossingUpInQuarter3;
    // DD records of the C5 batch run to the full length of the record (53 carets).
    bool fullLengthPanCorrection;

    // C6A: the 80CCF column is reported.
    bool chapterVIA80CCF;
    // SD record of a salary PAN correction (C5): number of fields (the last one empty after the
    // final caret), and whether field 80 carries "0.00".
    int salaryPanFields;
    bool salaryPanOtherSplAllowance;
};

extern const RecordLayout kNewerRecordLayout;
extern const RecordLayout kOlderRecordLayout;

// The layout in which the statement's correction file is written.
const RecordLayout& RecordLayoutOf(const StatementPeriod& period);

} // namespace mendora
