#pragma once
// The salary details editor for Form 24Q statements of 2013-14 to 2017-18: the salary editor
// window on one screen of two columns, with the additional details pop-up.
#include "salary/SalaryEditor.h"

namespace mendora {

class frmSalary1314 : public SalaryEditor {
    Q_OBJECT
public:
    explicit frmSalary1314(Session& session, QWidget* parent = nullptr);

    static SalaryEditorLayout layout();
};

} // namespace mendora
