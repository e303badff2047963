#pragma once
// The challan details editor: the statement's challans in a list, the chosen one's filed values
// beside its correction, and the commands that add, modify and delete challan corrections. One
// window in two layouts (challan/ChallanScreen.h): frmChallanDetailsFVU3 for statements from
// 2010-11 and frmChallanDetails for earlier ones.
#include "challan/ChallanAllocation.h"
#include "challan/ChallanScreen.h"
#include "platform/Money.h"
#include "session/FieldGrid.h"
#include "session/StatementPeriod.h"
#include <QDialog>
#include <QHash>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mendora {

class DateBox;
class Session;

class ChallanDetailsWindow : public QDialog {
    Q_OBJECT
public:
    ChallanDetailsWindow(Session& session, ChallanWindowKind kind, QWidget* parent = nullptr);
    ~ChallanDetailsWindow() override;

    const ChallanWindowLayout& layoutData() const { return m_layout; }
    ChallanMode mode() const { return m_mode; }
    bool addMode() const { return m_AddMode; }
    bool challanMatched() const { return m_ChallanMatched; }
    Money storedCorrectionTotal() const { return m_StoredCorrectionTotal; }
    const ChallanEditFlags& flags() const { return m_flags; }

    // Refills the list from Challan (in the order of the challan numbers, the first selected) and
    // marks the challans that have a correction.
    void LoadChallanList();
    void HighlightChangedChallans();
    // Shows the challan of a list item: both columns, the totals, its status and the buttons.
    // known: the selected challan's allocated amount, when the gesture has just read it.
    void SelectChallanItem(QTreeWidgetItem* item, const std::optional<AllocationRead>& known = std::nullopt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    QWidget* buildListSide();
    QWidget* buildEditSide();
    QLayout* buildCommands();
    void load();
    void applyFlags();
    void setNil(const QString& text, bool emptyBoxes);
    void recomputeTotals();
    void showAllocation(const QString& challan, const std::optional<AllocationRead>& known = std::nullopt);
    void LoadChallanCorrection(const std::optional<FieldValues>& stored);
    // Fills both section lists for the challan shown: the form's codes, and first the filed and
    // stored codes they do not hold. Both lists are left with no selection.
    void showSectionLists(const QString& filed, const QString& stored);
    void ClearChallanFields();
    void clearSelection();
    ChallanBoxes boxes();
    QString selectedChallan() const;
    void focusIfPossible(QWidget* w);
    // An input box the open edit lets the user change (not a caption, not the locked date).
    bool typable(QWidget* w) const;
    void focusLater(QWidget* w);
    void setText(const QString& name, const QString& text);

    void onAdd();
    void startAdd();
    void save();
    void onModify();
    void startModify();
    void cancelEdit();
    void onDelete();
    void onExit();
    void onImport();
    void onHelp();
    void onTinLink();
    void onSortColumn(int column);

    Session& m_session;
    const ChallanWindowLayout& m_layout;
    StatementPeriod m_period;
    FieldTables m_tables;
    QStringList m_submittedBoxes;   // order of each list row's filed values
    QHash<QString, QWidget*> m_controls;
    FieldControls m_boxes;   // the rows' boxes, found once
    QHash<QObject*, bool> m_keyRules;   // the digit boxes, and whether each is capped at 13 digits

    // Window state.
    ChallanMode m_mode = ChallanMode::Browsing;
    bool m_AddMode = false;
    bool m_ChallanMatched = false;
    Money m_StoredCorrectionTotal;
    bool m_deletable = false;      // the selection lets the challan be deleted
    bool m_nilShown = false;       // lblNilChallan and cmbNilChln
    bool m_shortStatusShown = true;
    QString m_nil;                 // cmbNilChln as the window set it
    QString m_longStatus;          // lblChallanMatchingIndicator
    QString m_shortStatus;         // lblChallanMatchingIndicatorS
    ChallanEditFlags m_flags;

    // Controls, named as their object names.
    QFrame* fmC2 = nullptr;
    QLabel* Label3 = nullptr;
    QTreeWidget* lstChallan = nullptr;
    QGroupBox* fmTotals = nullptr;
    QLineEdit *txtTotAmt = nullptr, *txtTotDed = nullptr, *txtDedAnnexAmt = nullptr, *txtNsdlBal = nullptr,
              *txtBal = nullptr;
    QLabel* lblChallanMatchingIndicator = nullptr;
    QFrame* fmHelp = nullptr;
    QLabel *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QGroupBox* fmEdit = nullptr;
    QLabel *Label30 = nullptr, *Label42 = nullptr;
    QLabel *lblNilChallan = nullptr, *lblChallanMatchingIndicatorS = nullptr;
    QComboBox* cmbNilChln = nullptr;
    QComboBox* cmbTdsCode[2] = {nullptr, nullptr};
    DateBox* mskRPayDate = nullptr;
    QPushButton *cmdImport = nullptr, *cmdHelp = nullptr, *cmdAdd = nullptr, *cmdModify = nullptr, *cmdDelete = nullptr,
                *cmdExit = nullptr;
};

// The editor for statements from 2010-11.
class frmChallanDetailsFVU3 : public ChallanDetailsWindow {
public:
    explicit frmChallanDetailsFVU3(Session& session, QWidget* parent = nullptr)
        : ChallanDetailsWindow(session, ChallanWindowKind::Newer, parent)
    {
    }
};

// The editor for statements up to 2009-10.
class frmChallanDetails : public ChallanDetailsWindow {
public:
    explicit frmChallanDetails(Session& session, QWidget* parent = nullptr)
        : ChallanDetailsWindow(session, ChallanWindowKind::Older, parent)
    {
    }
};

} // namespace mendora
