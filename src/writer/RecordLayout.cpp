#include "writer/RecordLayout.h"

namespace mendora {

const RecordLayout kNewerRecordLayout{
    /*salaryPanBatchTail*/ true,
    /*bookEntryVoucherElseFiled*/ true,
    /*branchOfBookEntry*/ true,
    /*sectionOfUnrevisedChallan*/ true,
    /*nilAddedChallanWithoutPaidBy*/ true,
    /*paidByInPanCorrection*/ true,
    /*form26AMode*/ true,
    /*employeeSerialFirstNonZero*/ false,
    /*panWordAsPanRefOfDeletedRow*/ false,
    /*deductionDateOfPanNotAvailable27Q*/ true,
    /*grossingUpInQuarter3*/ true,
    /*fullLengthPanCorrection*/ false,
    /*chapterVIA80CCF*/ true,
    /*salaryPanFields*/ 88,
    /*salaryPanOtherSplAllowance*/ true,
};

const RecordLayout kOlderRecordLayout{
    /*salaryPanBatchTail*/ false,
    /*bookEntryVoucherElseFiled*/ false,
    /*branchOfBookEntry*/ false,
    /*sectionOfUnrevisedChallan*/ false,
    /*nilAddedChallanWithoutPaidBy*/ false,
    /*paidByInPanCorrection*/ false,
    /*form26AMode*/ false,
    /*employeeSerialFirstNonZero*/ true,
    /*panWordAsPanRefOfDeletedRow*/ true,
    /*deductionDateOfPanNotAvailable27Q*/ false,
    /*grossingUpInQuarter3*/ false,
    /*fullLengthPanCorrection*/ true,
    /*chapterVIA80CCF*/ false,
    /*salaryPanFields*/ 79,
    /*salaryPanOtherSplAllowance*/ false,
};

const RecordLayout& RecordLayoutOf(const StatementPeriod& period)
{
    return period.olderLayout() ? kOlderRecordLayout : kNewerRecordLayout;
}

} // namespace mendora
