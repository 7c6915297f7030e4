// EntryWindow: what the entry windows of one item at one facility share
// (receive, sales, adjustment): the grid of the entry's lines, the entry
// panel's item and facility, the item info panel with the Old and New
// values, the transaction date and time, OK and Cancel, and the hidden
// "Shortcuts" actions. Each window is a Designer form of its own; after
// setupUi it hands its widgets to setUp() and supplies the parts that
// differ: its inputs, its preview and its add checks.
//
// A new entry lives in an EntryDraft until OK, which posts it through the
// ledger service in one transaction (entry/EntryDraft.h); a posting that
// fails is shown and the window stays open with the entry as it was.
// Cancel leaves nothing behind. In view mode (a stored entry) every input
// is read-only and OK only re-dates the entry.
//
// Print Preview shows the entry's printout: of the lines in the window for
// a new entry (nothing is stored before OK), of the stored lines in view
// mode. For the preview the report's "Reports" from and to dates are set to
// the entry's date and time; what they held is written back afterwards,
// also when the preview fails.
//
// Find Item opens the item find window and loads the chosen item at its
// facility; Maintain Item opens the item window for the item at the chosen
// facility. A typed identifier (above 0) that no facility has is offered
// for adding ("Item Not Found, do you wish to add it?"): Yes opens the item
// window on a new item of that identifier, and the facility lists are read
// again afterwards.
//
// Selecting a grid row (a click, a double click, the arrow keys or Enter)
// loads that line into the panel, so that Remove and a changed quantity act
// on it. The grids show the item's name after its number.
//
// Cancel, Escape or closing the window with lines the person added or
// changed and did not post asks "Discard the lines of this entry?"; No
// keeps the window open. With nothing to lose it closes at once.
//
// Modal results: 1 posted, 2 cancelled or viewed.
#pragma once

#include <QDialog>
#include <QList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "controls/ModalRunner.h"
#include "config/SettingsKeys.h"
#include "entry/EntryDraft.h"
#include "entry/LineChecks.h"
#include "entry/gui/EntryLinesModel.h"
#include "report/Report.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimeEdit;

namespace arvo {

class tInventory;
class TBrellinEdit;

class EntryWindow : public QDialog {
    Q_OBJECT

public:
    using ValueSet = costing::ValueSet;
    static constexpr int kPosted = 1;
    static constexpr int kCancelled = 2;

    ~EntryWindow() override;

    // Opens the window on a stored entry, read-only but for its date and
    // time. Call before the window is shown.
    void setView(std::int64_t ledgerId);
    bool viewMode() const { return viewId_.has_value(); }

    const entry::EntryDraft& draft() const { return draft_; }
    // After OK: the entry posted, or how the viewed entry was re-dated.
    const std::optional<entry::PostedEntry>& posted() const { return posted_; }
    const std::optional<entry::Redated>& redated() const { return redated_; }
    EntryLinesModel* linesModel() const { return model_; }

    // The date and time the pickers hold.
    Timestamp pickedTime() const;

    // Shows the windows this one opens (the print previews, the count form
    // options) modally; tests replace it to drive them. Defaults to exec().
    ModalRunner showModal;

protected:
    EntryWindow(tInventory& inventory, costing::LedgerService& ledger, costing::EntryType type, QWidget* parent);

    struct Widgets {
        QTableView* grid = nullptr;
        TBrellinEdit* itemId = nullptr;
        QComboBox* facility = nullptr;      // identifiers
        QComboBox* facilityName = nullptr;  // names, in step with `facility`
        QLineEdit* itemName = nullptr;
        QLineEdit* mfgId = nullptr;
        QLineEdit *oldQty = nullptr, *newQty = nullptr, *oldCost = nullptr, *newCost = nullptr,
                  *oldTotal = nullptr, *newTotal = nullptr;
        QPushButton *add = nullptr, *remove = nullptr, *find = nullptr, *maintain = nullptr, *import = nullptr;
        QPushButton *printPreview = nullptr, *ok = nullptr, *cancel = nullptr;
        QDateEdit* date = nullptr;
        QTimeEdit* time = nullptr;
        // The window's own inputs (quantities, amounts, reason): read-only in view mode.
        QList<QLineEdit*> inputs;
        // The hidden menu: Find, Maintain, Add, Remove, Import, Print Preview, OK, Cancel.
        QAction *actFind = nullptr, *actMaintain = nullptr, *actAdd = nullptr, *actRemove = nullptr,
                *actImport = nullptr, *actPrintPreview = nullptr, *actOK = nullptr, *actCancel = nullptr;
    };
    void setUp(const Widgets& w, std::vector<EntryLinesModel::Column> columns);
    // The widgets every entry form names alike (grdLines, edtItemID, ...,
    // actCancel) and the window's own inputs. A form without an import
    // button leaves it out; the physical inventory's "Form Re&port" takes
    // the place of Print Preview.
    template <class Form>
    static Widgets formWidgets(Form* f, QList<QLineEdit*> inputs) {
        Widgets w;
        w.grid = f->grdLines;
        w.itemId = f->edtItemID;
        w.facility = f->cbxFacilityID;
        w.facilityName = f->cbxFacilityName;
        w.itemName = f->edtItemName;
        w.mfgId = f->edtMfgID;
        w.oldQty = f->edtOldQty;
        w.newQty = f->edtNewQty;
        w.oldCost = f->edtOldCost;
        w.newCost = f->edtNewCost;
        w.oldTotal = f->edtOldTotal;
        w.newTotal = f->edtNewTotal;
        w.add = f->btnAdd;
        w.remove = f->btnRemove;
        w.find = f->btnFind;
        w.maintain = f->btnMaintain;
        if constexpr (requires { f->btnImport; }) w.import = f->btnImport;
        if constexpr (requires { f->btnPrintPreview; }) {
            w.printPreview = f->btnPrintPreview;
            w.actPrintPreview = f->actPrintPreview;
        } else {
            w.printPreview = f->btnFormReport;
            w.actPrintPreview = f->actFormReport;
        }
        w.ok = f->btnOK;
        w.cancel = f->btnCancel;
        w.date = f->dtpDate;
        w.time = f->dtpTime;
        w.inputs = std::move(inputs);
        w.actFind = f->actFind;
        w.actMaintain = f->actMaintain;
        w.actAdd = f->actAdd;
        w.actRemove = f->actRemove;
        w.actImport = f->actImport;
        w.actOK = f->actOK;
        w.actCancel = f->actCancel;
        return w;
    }

    // ---- What each window supplies
    // Its inputs to their values for a new line (0, empty).
    virtual void clearInputs() = 0;
    // Its inputs from a stored or drafted line.
    virtual void showLineInputs(const costing::LedgerLine& line) = 0;
    // A probe line for the chosen item and facility (to find the same line):
    // a line of the entry's kind; the transfers add their destination.
    virtual costing::LedgerLine probe(double item, int facility) const;
    // The preview of the New values from the inputs and the Old values.
    virtual ValueSet previewNew(const ValueSet& old) = 0;
    // The line the inputs make for the item at the facility (the fields
    // entered) and the cost per unit entered, for the shared line rules.
    virtual entry::LineInput lineInput(double item, int facility) = 0;
    // Completes a line the rules took: its New values from exactly these
    // inputs (they may have changed since the preview was shown). False
    // when the window refuses it after all (it has said why).
    virtual bool completeLine(costing::LedgerLine& line) = 0;
    // A grid column of the name of the line's item (`toItem`: a super
    // transfer's to item) at the line's facility.
    EntryLinesModel::Column itemNameColumn(const QString& header, bool toItem = false);
    // The input of a field the rules name (the focus goes there when they
    // refuse it); the item and facility are the panel's.
    virtual QWidget* fieldWidget(entry::LineField field);
    // OK on a new entry without lines: post it empty (receive) or cancel.
    virtual bool postsEmptyEntry() const { return false; }
    // How OK commits the entry (purchase order receiving lowers OnOrder).
    virtual costing::CommitOptions commitOptions() const { return {}; }
    // OK's write of a new entry: the draft posted in one transaction
    // (purchase order receiving posts it with the order's changes).
    virtual entry::PostedEntry postNew(Timestamp at);
    // Before Remove takes the line at `index` out; false keeps it.
    virtual bool removing(size_t) { return true; }
    // Captions of the add button: for a new line and for an existing one.
    virtual QString addCaption() const { return tr("A&dd"); }
    // After the facility lists were filled for a new item (windows with a
    // second facility fill theirs), and before a chosen grid line is shown.
    virtual void facilitiesFilled(const std::vector<entry::FacilityChoice>&) {}
    virtual void lineChosen(const costing::LedgerLine&) {}
    // When the panel is about to show an item at a facility, and after its
    // Old values were found (a window may carry them on from its own lines).
    virtual void itemFacilityShown(double, int) {}
    virtual void adjustOld(ValueSet&) {}
    // Whether the preview has costs and totals (a transfer's has quantities only).
    virtual bool previewsValues() const { return true; }
    virtual QString editCaption() const { return tr("E&dit"); }
    // The printout of Print Preview: the report of `lines` (the entry's),
    // dated `when`, and the "Reports" keys of its from and to dates.
    struct Printout {
        report::Report report;
        keys::DateTimeKey fromKey, toKey;
    };
    virtual std::optional<Printout> printout(const std::vector<costing::LedgerLine>&, Timestamp) { return std::nullopt; }
    // A printout dated by the keys "<prefix>FromDate" and "<prefix>ToDate".
    static Printout printoutOf(report::Report r, const char* prefix) {
        return {std::move(r), keys::reportKey(prefix, keys::suffix::FromDate),
                keys::reportKey(prefix, keys::suffix::ToDate)};
    }
    // What Print Preview (Ctrl+P) does; the physical inventory prints its count form instead.
    virtual void printPreview();

    // ---- For the windows
    // Shows the item at the chosen facility (again): its line, or a new one.
    void showItem();
    tInventory& inventory() { return inventory_; }
    costing::LedgerService& ledger() { return ledger_; }
    double currentItem() const { return item_; }
    int currentFacility() const;
    const ValueSet& oldValues() const { return old_; }
    // The item the panel shows (none: no item at a facility).
    const std::optional<entry::ItemInfo>& shownItem() const { return shown_; }
    // Computes and shows the preview (no item shown: nothing).
    void preview();
    void showNewValues(const std::optional<ValueSet>& v);
    const std::optional<ValueSet>& newValues() const { return new_; }
    // Shows a check's message (error, OK) and puts the focus on `field`.
    void refuse(const char* message, QWidget* field);
    // The entry's lines: the window's for a new entry, the stored ones in view mode.
    std::vector<costing::LedgerLine> entryLines();
    // The entry's date and time: the picked one for a new entry, the stored one in view mode.
    Timestamp entryTime() const;
    // Leaving the field (and, with `onEnter`, Enter in it) previews the line.
    void previewOnLeave(TBrellinEdit* field, bool onEnter);
    // Previews a report; a failure to make or show it is shown through LogMessageDlg.
    void showReport(const std::function<report::Report()>& make);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void activate();
    void chooseItem();
    // Shows `item` with its facility lists read again, `facility` chosen when
    // the item is there; `offerAdd`: an unknown identifier is offered for adding.
    void loadItem(double item, int facility, bool offerAdd);
    bool confirmAddItem();
    void openItemMaint(int facility, double item);
    void findItem();
    void maintainItem();
    // Both facility lists (identifiers, names) from the item's facilities.
    void fillFacilities(const std::vector<entry::FacilityChoice>& facilities);
    void clearPanel();
    void addLine();
    void removeLine();
    void rowChosen(const QModelIndex& current);
    void okClicked();
    void cancelClicked();
    // Whether the window may close without posting: nothing to lose, or
    // the person agrees to discard the lines.
    bool mayDiscard();
    QString itemName(double item, int facility);
    void setCommandsEnabled(bool on);
    // Shows the facility chosen in one list in the other list too.
    void syncFacilities(QComboBox* other, int index);

    tInventory& inventory_;
    costing::LedgerService& ledger_;
    entry::EntryDraft draft_;
    EntryLinesModel* model_ = nullptr;
    Widgets w_;
    std::optional<std::int64_t> viewId_;
    Timestamp viewTime_ = 0;
    bool activated_ = false;
    double item_ = 0;
    ValueSet old_;
    std::optional<ValueSet> new_;
    std::optional<entry::PostedEntry> posted_;
    std::optional<entry::Redated> redated_;
    bool syncing_ = false;
    bool offeredAdd_ = false;  // the last lookup asked whether to add the item
    std::optional<entry::ItemInfo> shown_;  // the item the panel shows
    bool changed_ = false;                  // lines added, changed or removed since the window opened
    std::map<std::pair<double, int>, QString> names_;  // the grid's item names
};

}  // namespace arvo
