#pragma once
// The deductee editor for statements from 2010-11: the one deductee editor (DeducteeEditor.h)
// with the newer screen, its row tables, rules and pick-lists (DeducteeEditorVariant.h), and the
// spreadsheet exchange's calls that only it offers.
#include "deductee/DeducteeEditor.h"
#include "deductee/DeducteeEditorVariant.h"

namespace mendora {

class frmTransFVU3 : public DeducteeEditor {
    Q_OBJECT
public:
    using DeducteeEditor::AddRowFromValues;
    using DeducteeEditor::BeginAddDeductee;
    using DeducteeEditor::ExportForModify;
    using DeducteeEditor::ImportForm_24Q;
    using DeducteeEditor::ImportForm_26Q;
    using DeducteeEditor::ImportForm_27Q;
    using DeducteeEditor::ImportTemplateSheet;
    using DeducteeEditor::lstDeducteeRefresh;
    using DeducteeEditor::NextImportSerial;

    explicit frmTransFVU3(Session& session, QWidget* parent = nullptr)
        : DeducteeEditor(session, NewerDeducteeEditor(), parent) {}
};

} // namespace mendora
