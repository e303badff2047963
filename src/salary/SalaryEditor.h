#pragma once
// The window of the salary editors. One class serves the three generations; what differs between
// them is data (SalaryEditorLayout: where each box of the field catalogue stands, the pop-up
// frames and their buttons, the help texts), and the rules live in the core (SalaryScreen for the
// chains and keys, SalaryValidation for the checks, SalaryRecord for load, save and the record
// commands). The window copies the screen's texts into its controls and keeps the entry state.
//
// Entry states (the captions follow them): browsing; adding ("&Save", "&Cancel"); modifying the
// added record chosen when Modify was pressed. The list is locked from Add or Modify until the
// record is saved or the entry cancelled; a refused or failed save stays in the entry.
#include "salary/SalaryRecord.h"
#include "salary/SalaryScreen.h"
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

// A place in a frame: a box of the catalogue with its caption, or a sub-frame, over `span` of the
// frame's caption-and-box columns.
struct SalarySlot {
    QString name;
    int span = 1;
};
using SalaryLine = QList<SalarySlot>;

// A frame laid out as lines of caption-and-box pairs; a table frame instead heads its columns
// with the captions of the first line's boxes and shows no caption beside each box.
struct SalaryGroup {
    QString frame;
    QString title;
    int pairs = 2;              // caption-and-box columns
    QList<SalaryLine> lines;
    bool table = false;
    int captionChars = 0;       // width of the caption column in average characters (0: as wide as
                                // the captions); longer captions wrap
};

// A frame shown over the main frame by its button, with its own Ok and Cancel.
struct SalaryPopup {
    QString openButton, openCaption;
    QString frame, title;
    int pairs = 3;
    int captionChars = 0;
    QList<SalaryLine> lines;            // boxes straight in the frame
    QList<QList<QString>> groupRows;    // or sub-frames (names of groups), row by row
    QString okButton, okCaption, cancelButton, cancelCaption;
    std::optional<SalaryScreen::FrameTotal> total;   // what Ok carries into the main frame
    // The additional details: Ok and Cancel stand in a frame of their own with a note; the
    // frame takes input only while a record is entered.
    QString buttonsFrame, note;
    bool inputOnlyWhileEntering = false;
};

struct SalaryEditorLayout {
    QString windowName;
    QString caption;
    SalaryGroup main;                   // FraSalary
    QList<SalaryGroup> groups;          // sub-frames named by slots and pop-ups
    QList<SalaryPopup> popups;
    QHash<QString, QStringList> listEntries;   // drop-down lists and their entries
    QHash<QString, QString> initialTexts;      // editable lists that start with a text
    QStringList helpTexts;
    QHash<QString, QString> captionNames;      // object names of captions other than "lbl" + box
    QStringList yearGatedBoxes;                // boxes disabled where the statement does not use them
    int importFromYear = 0;                    // the import button is disabled before this year
    int addRefusedYear = 0;                    // Add refuses the fourth-quarter 24Q statement of this year
    bool deleteEntryChecksForm26A = true;      // Delete Entry refuses an employee with a Form 26A filed
    bool sizable = false;                      // an ordinary window rather than a fixed dialog
    int listLines = 10;                        // height of the record list in text lines
};

// Parts the editors' layouts share: the period of employment, the superannuation, landlord and
// lender frames; the additional details pop-up that holds the last three; the help notes.
SalaryLine SalaryLineOf(std::initializer_list<SalarySlot> slots);
QList<SalaryGroup> SalaryAdditionalGroups();
SalaryPopup SalaryAdditionalPopup();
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
    const SalaryScreen& salaryScreen() const { return m_screen; }
    SalaryListModel* listModel() const { return m_model; }

    // The list's row of a record number (-1 when none) and a click on a row.
    int listRowOfRecord(qint64 salRecNo) const;
    void clickListRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Building.
    void buildWindow();
    QWidget* buildBox(const SalaryField& field, QWidget* parent);
    QGroupBox* buildGroup(const SalaryGroup& group, QWidget* parent);
    QWidget* buildPopup(const SalaryPopup& popup, QWidget* parent);
    const SalaryGroup* groupNamed(const QString& name) const;

    // The screen into the controls.
    void showBoxes(const QStringList& boxes, const QString& except = QString());
    void showAllBoxes();
    void typed(const QString& box, const QString& text);
    void left(const QString& box);
    void showOutcome(const SalaryCheckOutcome& out);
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
    QHash<QString, QString> m_boxPopup;        // box -> pop-up frame that holds it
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
    bool m_rekeying = false;            // a key sent again, upper-cased
    int m_skipClickRow = -1;
};

} // namespace mendora
