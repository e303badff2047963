#pragma once
// The salary details editor for Form 24Q statements from 2018-19: the salary editor window with
// the layout of this generation (the main frame and its four pop-up frames).
#include "salary/SalaryEditor.h"

namespace mendora {

class frmSalary1819 : public SalaryEditor {
    Q_OBJECT
public:
    explicit frmSalary1819(Session& session, QWidget* parent = nullptr);

    // Its frames, pop-up frames and lists.
    static SalaryEditorLayout layout();
};

} // namespace mendora
