#pragma once
// The salary details editor for Form 24Q statements up to 2012-13: the salary editor window on
// one screen of two columns, without additional details. Add refuses the 2013-14 statement,
// Delete Entry does not look at the deductee rows, and the import is offered from 2011-12.
#include "salary/SalaryEditor.h"

namespace mendora {

class frmSalary : public SalaryEditor {
    Q_OBJECT
public:
    explicit frmSalary(Session& session, QWidget* parent = nullptr);

    static SalaryEditorLayout layout();
};

} // namespace mendora
