#pragma once
// The deductee editor for statements up to 2009-10: the one deductee editor (DeducteeEditor.h)
// with the older screen, its row tables, rules and pick-lists (DeducteeEditorVariant.h). The
// workbook import drives it through older::DeducteeEntry.
#include "deductee/DeducteeEditor.h"
#include "deductee/DeducteeEditorVariant.h"

namespace mendora {

class frmTrans : public DeducteeEditor {
    Q_OBJECT
public:
    explicit frmTrans(Session& session, QWidget* parent = nullptr)
        : DeducteeEditor(session, OlderDeducteeEditor(), parent) {}
};

} // namespace mendora
