#pragma once
// The window of the salary editors. One class serves the three generations; what differs between
// them is data: the boxes are the generation's FieldRow table (SalaryFields), built into its frames
// and pop-up frames by FieldGrid; SalaryEditorLayout holds the frames and the commands' differences. The rules live in the core (SalaryScreen for the chains and keys, SalaryValidation
// for the checks, SalaryRecord for load, save and the record commands). The window copies the
// screen's texts into its controls and keeps the entry state.
//
// Entry states (the captions follow them): browsing; adding ("&Save", "&Cancel"); modifying the
// added record chosen when Modify was pressed. The list is locked from Add or Modify until the
// record is saved or the entry cancelled; a refused or failed save stays in the entry.
#include "salary/SalaryRecord.h"
#include "salary/SalaryScreen.h"
#include "session/FieldRows.h"
#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QStackedLayout;
class QTreeView;

namespace mendora {

class Session;
class SalaryListModel;

// What one editor generation's window shows, as data: its frames (the main frame "FraSalary" and
// the frames standing in it or shown over it, see session/FieldRows.h) for the boxes of its
// FieldRow table (SalaryFields), its pop-up frames, the starting texts of its lists and its
// commands' differences.
struct SalaryEditorLayout {
    QString windowName;
    QString caption;
    QList<FieldFrame> frames;
    QList<PopupFrame> popups;
    QHash<QString, QString> initialTexts;      // editable lists that start with a text
    QStringList helpTexts;
    int importFromYear = 0;                    // the import button is disabled before this year
    int addRefusedYear = 0;                    // Add refuses the fourth-quarter 24Q statement of this year
    bool deleteEntryChecksForm26A = true;      // Delete Entry refuses an employee with a Form 26A filed
    bool sizable = false;                      // an ordinary window rather than a fixed dialog
    int listLines = 10;                        // height of the record list in text lines
};

// Parts the editors' layouts share: the superannuation, landlord and lender frames of the
// additional details pop-up, the pop-up itself and the help notes.
QList<FieldFrame> SalaryAdditionalFrames();
PopupFrame SalaryAdditionalPopup();
QStringList SalaryHelpTexts();

// The hand-off to the salary spreadsheet import: the import window registers its opener here when
// it exists (in the hub wiring). Until then the editors' import button opens nothing.
using SalaryImportOpener = std::function<void(Session& session, QWidget* hub)>;
void SetSalaryImportOpener(SalaryImportOpener opener);

class SalaryEditor : public QDialog {
    Q_OBJECT
public:
    SalaryEditor(Session& session, SalaryEditorLayout layout, QWidget* parent = nullptr);
    ~SalaryEditor() override;

    enum class EntryState { Browsing, Adding, Modifying };
    EntryState entryState() const { return m_state; }
    bool modifyMode() const { return m_ModifyMode; }
    // The tags the commands keep: "Add" / "Mod" while a record is entered, "Del" on Delete Entry
    // after a record marked deleted was loaded.
    QString addTag() const { return m_state == EntryState::Browsing ? QString() : QStringLiteral("Add"); }
    QString modifyTag() const { return m_state == EntryState::Browsing ? QString() : QStringLiteral("Mod"); }
    QString deleteEntryTag() const { return m_deleteEntryTag; }
    SalaryListModel* listModel() const { return m_model; }

    // The list's row of a record number (-1 when none) and a click on a row.
    int listRowOfRecord(qint64 salRecNo) const;
    void clickListRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Building.
    void buildWindow();
    void finishBox(const FieldRow& row, QWidget* box, QLabel* caption);

    // The screen into the controls.
    void showBoxes(const QStringList& boxes, const QString& except = QString());
    void showAllBoxes();
    void typed(const QString& box, const QString& text);
    // The box's leaving rules; false when its check refused what it holds.
    bool left(const QString& box);
    void showOutcome(const SalaryCheckOutcome& out);
    // The own check of each box a command is about to store (the leaving check), in screen order:
    // the first refusal shows its message and puts the focus in its box. False then.
    bool boxesPass(const QStringList& boxes, SalaryScreen::Totals totals = SalaryScreen::Totals::Kept);
    void focusBox(const QString& box, const QStringList& frames);

    // The list.
    void RefreshSalaryList();
    void selectListRowOf(std::optional<qint64> rowId);
    std::optional<qint64> selectedRowId() const;
    void LoadSalaryRecord(int row);

    // States and commands.
    void applyState();
    void setRecordButtons(SalaryRowMode mode);
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click();
    void cmdDeleteEntry_Click();
    void cmdImportSalary_Click();
    void saveRecord();
    void endEntry();

    // Pop-up frames.
    void openPopup(int index);
    void closePopup(int index, bool ok);
    void setExemptionsOpen(bool open);
    int popupOf(const QString& frame) const;
    int popupHolding(const QString& box) const;

    Session& m_session;
    SalaryEditorLayout m_layout;
    SalaryScreen m_screen;

    QHash<QString, QWidget*> m_boxes;          // by object name
    QStringList m_boxOrder;                    // the boxes in screen order
    QHash<QString, int> m_boxPopup;            // box -> pop-up that holds it
    QTreeView* lstSalary = nullptr;
    SalaryListModel* m_model = nullptr;
    QGroupBox* FraSalary = nullptr;
    QGroupBox* FraPerEmp = nullptr;
    QStackedLayout* m_frames = nullptr;        // the main frame, then the pop-ups over it
    QList<QWidget*> m_popupPages;
    QList<QGroupBox*> m_popupFrames;
    QList<QPushButton*> m_popupOk;
    QList<QPushButton*> m_popupCancel;
    QList<QPushButton*> m_popupOpen;
    QList<QHash<QString, QString>> m_popupSnapshot;
    QList<std::optional<QString>> m_popupTotalSnapshot;   // the frame's total, for frames with one
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdDeleteEntry = nullptr;
    QPushButton* cmdImportSalary = nullptr;
    QPushButton* cmdExit = nullptr;

    EntryState m_state = EntryState::Browsing;
    bool m_ModifyMode = false;
    std::optional<qint64> m_target;     // the added record being modified
    std::optional<qint64> m_onScreen;   // the record the screen shows
    QString m_deleteEntryTag;
    QString m_deleteEntryCaption;
    bool m_deleteEntryEnabled = true;
    bool m_modifyEnabled = false;
    bool m_deleteEnabled = false;
    bool m_exemptionsOpen = true;
    bool m_syncing = false;             // the program writes the controls
    int m_skipClickRow = -1;
};

} // namespace mendora
