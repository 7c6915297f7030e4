/*
 * Implements the behaviour the single-item entry dialogs share. setUp wires the form's widgets and
 * builds the line grid over the draft, and the first show locks the inputs in view mode. An item
 * lookup (chooseItem, loadItem) fills both facility lists, then showItem fills the panel's Old
 * values from the draft's matching line or from the ledger. Add runs entry::checkLine and its
 * questions, lets the subclass complete the line and puts it into the model; OK posts the draft or
 * re-dates a viewed entry. syncing_ is shared state that mutes the list and grid handlers while
 * code changes them.
 */
#include "entry/gui/EntryWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

#include "config/MessageLog.h"
#include "controls/TBrellinEdit.h"
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"
#include "report/gui/ReportPreview.h"

namespace arvo {

using namespace arvo::costing;

namespace {

// The item and facility a line is about (a transfer's source; `toItem`: a
// super transfer's to item).
std::pair<double, int> placeOf(const LedgerLine& line, bool toItem = false) {
    // Each line kind names its item and facility fields differently: a transfer maps to its source
    // facility, and a super manual transfer to its from or to item at its single facility.
    return std::visit(
        [&](const auto& l) -> std::pair<double, int> {
            using T = std::decay_t<decltype(l)>;
            if constexpr (std::is_same_v<T, TransferLine>)
                return {l.ItemID, l.FromFacility};
            else if constexpr (std::is_same_v<T, SuperManualTransferLine>)
                return {toItem ? l.ToItemID : l.FromItemID, l.FacilityID};
            else if constexpr (std::is_same_v<T, ReceiveLine> || std::is_same_v<T, AdjustLine>)
                return {l.ItemID, l.Facility};
            else
                return {l.ItemID, l.FacilityID};
        },
        line);
}

// The Old and New sets a line stores (a transfer's: its source's).
std::pair<ValueSet, ValueSet> oldAndNew(const LedgerLine& line) {
    return std::visit(
        [](const auto& l) -> std::pair<ValueSet, ValueSet> {
            // Any line type with a FromOld member reports its source's sets; every other kind
            // reports Old and New.
            if constexpr (requires { l.FromOld; })
                return {l.FromOld, l.FromNew};
            else
                return {l.Old, l.New};
        },
        line);
}

// The report's from and to dates hold the entry's date and time while it is
// previewed; what they held before is written back when this goes.
class ReportDates {
public:
    // Reads both keys' current values before overwriting them with `when`; the destructor writes
    // those values back, so a preview that throws still restores them.
    ReportDates(const keys::DateTimeKey& from, const keys::DateTimeKey& to, Timestamp when)
        : from_(from), to_(to), oldFrom_(keys::read(from)), oldTo_(keys::read(to)) {
        keys::write(from_, when);
        keys::write(to_, when);
    }
    ~ReportDates() {
        // Errors are shown rather than rethrown, because an exception leaving a destructor, which
        // is noexcept by default, would end the program.
        try {
            keys::write(from_, oldFrom_);
            keys::write(to_, oldTo_);
        } catch (const std::exception& e) {
            LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        }
    }
    // Not copyable: a copy would write the old values back a second time.
    ReportDates(const ReportDates&) = delete;
    ReportDates& operator=(const ReportDates&) = delete;

private:
    keys::DateTimeKey from_, to_;
    Timestamp oldFrom_, oldTo_;
};

}  // namespace

// Only the draft is set up here, for the entry type; the widgets and the model come later from
// setUp, so nothing may use w_ or model_ before setUp has run.
EntryWindow::EntryWindow(tInventory& inventory, LedgerService& ledger, EntryType type, QWidget* parent)
    : QDialog(parent), inventory_(inventory), ledger_(ledger), draft_(type) {
}

EntryWindow::~EntryWindow() = default;

// Must run once, after the form's setupUi: it keeps the widgets, creates the model over draft_
// with the window as its QObject parent, and connects every command.
void EntryWindow::setUp(const Widgets& w, std::vector<EntryLinesModel::Column> columns) {
    w_ = w;
    model_ = new EntryLinesModel(draft_, std::move(columns), this);
    w_.grid->setModel(model_);
    w_.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    w_.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    w_.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w_.grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    w_.grid->verticalHeader()->setDefaultSectionSize(w_.grid->fontMetrics().height() + 6);
    // The selection model exists only after setModel, so this connect has to follow it.
    connect(w_.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { rowChosen(current); });
    // The row that is already current loads too (the panel was cleared after Add).
    connect(w_.grid, &QAbstractItemView::clicked, this, &EntryWindow::rowChosen);
    connect(w_.grid, &QAbstractItemView::activated, this, &EntryWindow::rowChosen);
    connect(w_.grid, &QAbstractItemView::doubleClicked, this, &EntryWindow::rowChosen);

    // Leaving the identifier or pressing Enter in it looks the item up; chooseItem skips a number
    // that is already loaded.
    connect(w_.itemId, &TBrellinEdit::exited, this, &EntryWindow::chooseItem);
    connect(w_.itemId, &TBrellinEdit::keyPressed, this, [this](QChar c) {
        if (c == QChar('\r')) chooseItem();
    });
    // The identifier and the name lists choose together.
    connect(w_.facility, &QComboBox::currentIndexChanged, this,
            [this](int i) { syncFacilities(w_.facilityName, i); });
    // Each list's handler moves the other list through syncFacilities, whose syncing_ guard stops
    // the second change from echoing back.
    connect(w_.facilityName, &QComboBox::currentIndexChanged, this,
            [this](int i) { syncFacilities(w_.facility, i); });

    connect(w_.add, &QPushButton::clicked, this, &EntryWindow::addLine);
    connect(w_.remove, &QPushButton::clicked, this, &EntryWindow::removeLine);
    connect(w_.ok, &QPushButton::clicked, this, &EntryWindow::okClicked);
    connect(w_.cancel, &QPushButton::clicked, this, &EntryWindow::cancelClicked);
    connect(w_.actAdd, &QAction::triggered, this, &EntryWindow::addLine);
    connect(w_.actRemove, &QAction::triggered, this, &EntryWindow::removeLine);
    connect(w_.actOK, &QAction::triggered, this, &EntryWindow::okClicked);
    connect(w_.actCancel, &QAction::triggered, this, &EntryWindow::cancelClicked);
    connect(w_.printPreview, &QPushButton::clicked, this, [this] { printPreview(); });
    connect(w_.actPrintPreview, &QAction::triggered, this, [this] { printPreview(); });
    // The hidden "Shortcuts" menu: the actions live on the window, so their
    // keys work without a menu being shown.
    addActions({w_.actFind, w_.actMaintain, w_.actAdd, w_.actRemove, w_.actImport, w_.actPrintPreview, w_.actOK,
                w_.actCancel});

    connect(w_.find, &QPushButton::clicked, this, &EntryWindow::findItem);
    connect(w_.actFind, &QAction::triggered, this, &EntryWindow::findItem);
    connect(w_.maintain, &QPushButton::clicked, this, &EntryWindow::maintainItem);
    connect(w_.actMaintain, &QAction::triggered, this, &EntryWindow::maintainItem);
    // A click on them leaves the focus (and a number being typed) in the
    // identifier: they look it up themselves, asking about an unknown one once.
    for (QPushButton* b : {w_.find, w_.maintain}) {
        b->setEnabled(true);
        b->setFocusPolicy(Qt::TabFocus);
    }
    for (QAction* a : {w_.actFind, w_.actMaintain}) a->setEnabled(true);
    // The import comes with the transaction file import.
    if (w_.import) w_.import->setEnabled(false);
    w_.actImport->setEnabled(false);
    // The info panel only displays values; NoFocus also keeps Tab from stopping on it.
    for (QLineEdit* e : {w_.itemName, w_.mfgId, w_.oldQty, w_.newQty, w_.oldCost, w_.newCost, w_.oldTotal,
                         w_.newTotal}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    for (QLineEdit* e : {w_.oldQty, w_.newQty, w_.oldCost, w_.newCost, w_.oldTotal, w_.newTotal})
        e->setAlignment(Qt::AlignRight);
    w_.add->setText(addCaption());
    // A new entry starts at the current date and time; setView overwrites these with the stored
    // time.
    const QDateTime now = toQDateTime(nowTimestamp());
    w_.date->setDate(now.date());
    w_.time->setTime(now.time());
}

// Throws PostingError when the ledger has no header for the id. Setting viewId_ switches on view
// mode, so every handler that checks viewMode() stops acting; the draft takes the stored lines so
// that the grid can show them.
void EntryWindow::setView(std::int64_t ledgerId) {
    auto h = ledger_.header(ledgerId);
    if (!h) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    viewId_ = ledgerId;
    // A header without a stored time falls back to now; okClicked re-dates the entry only when the
    // picked time differs from viewTime_.
    viewTime_ = h->DateTime.value_or(nowTimestamp());
    draft_.assign(ledger_.lines(ledgerId));
    model_->refill();
    const QDateTime t = toQDateTime(viewTime_);
    w_.date->setDate(t.date());
    w_.time->setTime(t.time());
}

Timestamp EntryWindow::pickedTime() const {
    QTime t = w_.time->time();
    // Milliseconds are dropped, so the picked time holds whole seconds.
    t = QTime(t.hour(), t.minute(), t.second());
    return fromQDateTime(QDateTime(w_.date->date(), t));
}

int EntryWindow::currentFacility() const {
    // No chosen facility reads as 0, which showItem and the lookups treat as no facility.
    if (w_.facility->currentIndex() < 0) return 0;
    return w_.facility->currentData().toInt();
}

void EntryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // activate runs only on the first show, by which time setView, if it was called, has already
    // filled the draft.
    if (!activated_) {
        activated_ = true;
        activate();
    }
}

void EntryWindow::activate() {
    if (viewMode()) {
        // Only the date and time may change: the rest is shown, not edited.
        w_.facility->setEnabled(false);
        w_.facilityName->setEnabled(false);
        QList<QLineEdit*> fields = w_.inputs;
        fields.push_back(w_.itemId);
        for (QLineEdit* e : fields) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            QPalette p = e->palette();
            // The read-only edits take the window's background colour so that they look locked.
            p.setColor(QPalette::Base, palette().color(QPalette::Window));
            e->setPalette(p);
        }
        for (QPushButton* b : {w_.add, w_.remove, w_.find, w_.maintain}) {
            b->setEnabled(false);
            b->setFocusPolicy(Qt::NoFocus);
        }
        for (QAction* a : {w_.actAdd, w_.actRemove, w_.actFind, w_.actMaintain}) a->setEnabled(false);
        // In view mode the tab chain skips the locked inputs and runs grid, date, time, print
        // preview, OK, Cancel.
        setTabOrder(w_.grid, w_.date);
        setTabOrder(w_.date, w_.time);
        setTabOrder(w_.time, w_.printPreview);
        setTabOrder(w_.printPreview, w_.ok);
        setTabOrder(w_.ok, w_.cancel);
    }
    // When lines are present the first row is made current, which loads it into the panel through
    // currentRowChanged.
    if (!draft_.empty()) {
        w_.add->setText(editCaption());
        w_.grid->setCurrentIndex(model_->index(0, 0));
    }
    if (viewMode())
        w_.grid->setFocus();
    else
        w_.itemId->setFocus();
}

void EntryWindow::syncFacilities(QComboBox* other, int index) {
    // Setting the other list fires that list's own currentIndexChanged, which would call back
    // here; the guard stops it, so showItem runs once per change.
    if (syncing_) return;
    syncing_ = true;
    other->setCurrentIndex(index);
    syncing_ = false;
    showItem();
}

// Builds an empty line of the entry's kind with only the item and facility set, for draft_.find to
// match on; receive and adjust lines name their facility field Facility, the other kinds
// FacilityID.
LedgerLine EntryWindow::probe(double item, int facility) const {
    auto at = [&](auto line) -> LedgerLine {
        line.ItemID = item;
        if constexpr (requires { line.Facility; })
            line.Facility = facility;
        else
            line.FacilityID = facility;
        return line;
    };
    switch (draft_.type()) {
    case EntryType::Receive: return at(ReceiveLine{});
    case EntryType::Sales: return at(SalesLine{});
    case EntryType::Adjust: return at(AdjustLine{});
    case EntryType::Physical: return at(PhysicalLine{});
    // Reached by transfer entry types only when their window does not override probe.
    default: throw std::logic_error("a transfer window supplies its own probe");
    }
}

void EntryWindow::fillFacilities(const std::vector<entry::FacilityChoice>& facilities) {
    w_.facility->clear();
    w_.facilityName->clear();
    for (const auto& f : facilities) {
        // Both lists get the same entries in the same order, with the facility id as item data, so
        // one index selects the same facility in each.
        w_.facility->addItem(QString::number(f.id), f.id);
        w_.facilityName->addItem(QString::fromStdString(f.name), f.id);
    }
}

void EntryWindow::chooseItem() {
    if (viewMode()) return;
    const double item = w_.itemId->AsFloat();
    // An unchanged identifier is not looked up again, so a repeated exit or Enter neither asks
    // again nor resets the panel.
    if (item == item_) return;
    loadItem(item, 0, true);
}

void EntryWindow::loadItem(double item, int facility, bool offerAdd) {
    // Set first: the question's box takes the focus from the identifier,
    // and leaving it must not look the same number up again.
    item_ = item;
    // Cleared for each lookup, so maintainItem can tell whether this very lookup asked about
    // adding.
    offeredAdd_ = false;
    auto facilities = entry::facilitiesOfItem(ledger_, item);
    // Only positive identifiers that no facility holds are offered; after a Yes the item window
    // runs modally and the facilities are read again, because it may have created the item.
    if (facilities.empty() && item > 0 && offerAdd) {
        offeredAdd_ = true;
        if (confirmAddItem()) {
            openItemMaint(0, item);
            facilities = entry::facilitiesOfItem(ledger_, item);
        }
    }
    // syncing_ holds while both lists are filled and set, so their index-change handlers skip
    // showItem; it runs once at the end instead.
    syncing_ = true;
    fillFacilities(facilities);
    // A facility that is not in the list, such as the 0 that chooseItem passes, leaves the first
    // facility chosen, since a QComboBox makes its first added entry current.
    if (const int at = w_.facility->findData(facility); at >= 0) {
        w_.facility->setCurrentIndex(at);
        w_.facilityName->setCurrentIndex(at);
    }
    syncing_ = false;
    facilitiesFilled(facilities);
    showItem();
}

bool EntryWindow::confirmAddItem() {
    return LogMessageDlg("Item Not Found, do you wish to add it?", MsgType::Error, Btn::YesNo) == Mr::Yes;
}

void EntryWindow::openItemMaint(int facility, double item) {
    // A new item opens at facility 0: its facility is chosen in the item window.
    maint::ShowItemMaint(inventory_, facility, item, this, showModal);
    names_.clear();  // a name may have changed
}

void EntryWindow::findItem() {
    if (viewMode()) return;
    // The find dialog runs through showModal; only an accepted choice fills the identifier and
    // loads the item at the chosen facility, without offering to add it.
    maint::TfrmArvoInventoryItemFind find(&inventory_, this);
    showModal(find);
    if (find.result() != QDialog::Accepted) return;
    w_.itemId->setAsFloat(find.ItemID());
    loadItem(find.ItemID(), find.FacilityID(), false);
    // The focus moves to the window's first input, ready for the line's values.
    if (!w_.inputs.isEmpty()) w_.inputs.front()->setFocus();
}

void EntryWindow::maintainItem() {
    if (viewMode()) return;
    // Reset before chooseItem, so only a question asked by that lookup stops Maintain; a number
    // that is already loaded skips the lookup and leaves the flag false.
    offeredAdd_ = false;
    chooseItem();  // a number typed but not yet left counts
    if (offeredAdd_) return;  // that lookup has just offered to add it
    const double item = item_;
    const bool chosen = w_.facility->currentIndex() >= 0;
    const int facility = currentFacility();
    // An identifier that was looked up earlier but has no facility is asked about once more here;
    // No leaves everything as it is.
    if (item > 0 && !chosen && !confirmAddItem()) return;
    // No identifier: the item window opens on a new item.
    openItemMaint(facility, item > 0 ? item : -1);
    // Its name or facilities may have changed.
    if (item > 0) loadItem(item, facility, false);
}

// Refreshes the whole info panel for item_ at the current facility. Without both of them, or when
// itemInfo finds nothing, it clears the names, the values and, outside view mode, the inputs.
// Otherwise Old and New come from the draft's matching line if there is one; if not, Old comes
// from the ledger and there is no New until a preview.
void EntryWindow::showItem() {
    const int facility = currentFacility();
    // The hook runs even when the panel is about to be cleared.
    itemFacilityShown(item_, facility);
    std::optional<entry::ItemInfo> info;
    if (item_ != 0 && facility != 0) info = entry::itemInfo(ledger_, facility, item_);
    shown_ = info;
    if (!info) {
        w_.itemName->clear();
        w_.mfgId->clear();
        old_ = ValueSet();
        new_.reset();
        for (QLineEdit* e : {w_.oldQty, w_.oldCost, w_.oldTotal}) e->clear();
        showNewValues(std::nullopt);
        if (!viewMode()) clearInputs();
        w_.add->setText(addCaption());
        return;
    }
    w_.itemName->setText(QString::fromStdString(info->name));
    w_.mfgId->setText(QString::fromStdString(info->mfgId));
    // An existing draft line takes precedence over the stored values, so choosing it again shows
    // the Old and New it was added with, and Add reads as Edit.
    if (auto i = draft_.find(probe(item_, facility))) {
        const LedgerLine& line = draft_.at(*i);
        w_.add->setText(editCaption());
        showLineInputs(line);
        auto [o, n] = oldAndNew(line);
        old_ = o;
        new_ = n;
    } else {
        w_.add->setText(addCaption());
        clearInputs();
        old_ = info->values;
        new_.reset();
    }
    // adjustOld may change the Old values before they are displayed and kept in old_ for the
    // preview and for Add.
    adjustOld(old_);
    w_.oldQty->setText(EntryLinesModel::qtyText(old_.Qty));
    w_.oldCost->setText(EntryLinesModel::moneyText(entry::shownCost(old_)));
    w_.oldTotal->setText(EntryLinesModel::moneyText(entry::shownTotal(old_)));
    showNewValues(new_);
}

void EntryWindow::showNewValues(const std::optional<ValueSet>& v) {
    if (!v) {
        for (QLineEdit* e : {w_.newQty, w_.newCost, w_.newTotal}) e->clear();
        return;
    }
    w_.newQty->setText(EntryLinesModel::qtyText(v->Qty));
    // Windows whose preview has no costs show only the New quantity.
    if (!previewsValues()) {
        w_.newCost->clear();
        w_.newTotal->clear();
        return;
    }
    w_.newCost->setText(EntryLinesModel::moneyText(entry::shownCost(*v)));
    w_.newTotal->setText(EntryLinesModel::moneyText(entry::shownTotal(*v)));
}

void EntryWindow::preview() {
    // No preview is made without an item at a chosen facility; the empty-name check also skips a
    // panel that showItem has cleared.
    if (viewMode() || item_ == 0 || currentFacility() == 0 || w_.itemName->text().isEmpty()) return;
    new_ = previewNew(old_);
    showNewValues(new_);
}

void EntryWindow::clearPanel() {
    // The guard keeps the clearing of both lists from each calling showItem; item_ is zeroed so
    // that the final showItem clears the panel and the next typed number is looked up.
    syncing_ = true;
    w_.itemId->setAsFloat(0);
    w_.facility->clear();
    w_.facilityName->clear();
    syncing_ = false;
    item_ = 0;
    showItem();
}

void EntryWindow::refuse(const char* message, QWidget* field) {
    LogMessageDlg(message, MsgType::Error, Btn::OK);
    if (field) field->setFocus();
}

// Each call adds new connections, so it belongs in a window's one-time setup.
void EntryWindow::previewOnLeave(TBrellinEdit* field, bool onEnter) {
    connect(field, &TBrellinEdit::exited, this, [this] { preview(); });
    if (onEnter)
        connect(field, &TBrellinEdit::keyPressed, this, [this](QChar c) {
            if (c == QChar('\r')) preview();
        });
}

std::vector<LedgerLine> EntryWindow::entryLines() {
    // In view mode the lines are read again from the ledger rather than taken from the draft.
    return viewMode() ? ledger_.lines(*viewId_) : draft_.lines();
}

Timestamp EntryWindow::entryTime() const { return viewMode() ? viewTime_ : pickedTime(); }

void EntryWindow::showReport(const std::function<report::Report()>& make) {
    // Building the report and showing it both run inside the try, so a report that fails to build
    // is shown as an error instead of escaping the slot.
    try {
        ReportPreview p(make(), this);
        showModal(p);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

void EntryWindow::printPreview() {
    try {
        const Timestamp when = entryTime();
        auto out = printout(entryLines(), when);
        // Windows without a printout supply nullopt, and then Print Preview does nothing.
        if (!out) return;
        // The guard lives until the end of this try block, so the keys are restored after the
        // preview closes or when it throws.
        ReportDates dates(out->fromKey, out->toKey, when);
        // The lambda moves the report out of `out`, which is not used afterwards.
        showReport([&] { return std::move(out->report); });
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

// Faults on fields other than the item and the facility go to the first of the window's inputs, or
// to no widget when it has none.
QWidget* EntryWindow::fieldWidget(entry::LineField field) {
    switch (field) {
    case entry::LineField::Item: return w_.itemId;
    case entry::LineField::Facility: return w_.facility;
    default: return w_.inputs.isEmpty() ? nullptr : w_.inputs.front();
    }
}

void EntryWindow::addLine() {
    if (viewMode()) return;
    chooseItem();  // a number typed but not yet left counts
    const int facility = currentFacility();
    // An item that is shown but was never previewed is previewed first, so the panel's New values
    // match what is added.
    if (shown_ && !new_) preview();
    entry::LineInput input = lineInput(item_, facility);
    // The Old values are passed only when an item is shown; otherwise checkLine gets the input
    // without them.
    if (shown_) input.old = old_;
    auto checked = entry::checkLine(ledger_, inventory_, input);
    if (checked.fault) {
        // The item's status is told, not an input to correct.
        if (checked.fault->field == entry::LineField::Status)
            LogMessageDlg(checked.fault->message, MsgType::Information, Btn::OK);
        else
            refuse(checked.fault->message.c_str(), fieldWidget(checked.fault->field));
        return;
    }
    // Each question must be answered Yes in turn; the first No puts the focus on its field and
    // adds nothing.
    for (const auto& q : checked.questions)
        if (LogMessageDlg(q.text, q.type, Btn::YesNo) != Mr::Yes) {
            if (QWidget* field = fieldWidget(q.field)) field->setFocus();
            return;
        }
    // completeLine may still refuse the line; it gives its own reason, so nothing more is said
    // here.
    if (!completeLine(checked.line)) return;
    // put either replaces the same line in the draft or appends a row; the returned row then
    // becomes current with syncing_ set, so rowChosen does not load it into the panel that is
    // about to be cleared.
    const int row = model_->put(checked.line);
    changed_ = true;
    syncing_ = true;
    w_.grid->setCurrentIndex(model_->index(row, 0));
    syncing_ = false;
    // Ready for the next line.
    clearPanel();
    w_.itemId->setFocus();
}

// Removes the draft line that matches the panel's item and facility, not the grid's selection;
// when nothing matches, the removal is refused with the focus on the identifier.
void EntryWindow::removeLine() {
    if (viewMode()) return;
    chooseItem();
    const int facility = currentFacility();
    std::optional<size_t> found;
    if (item_ != 0 && facility != 0) found = draft_.find(probe(item_, facility));
    if (!found) return refuse("Item not found in Table", w_.itemId);
    if (!removing(*found)) return;
    const int row = static_cast<int>(*found);
    // syncing_ mutes the current-row change that removing a row causes, so rowChosen runs only
    // once, below, for the next row.
    syncing_ = true;
    model_->removeRow(row);
    syncing_ = false;
    changed_ = true;
    if (model_->rowCount() == 0) {
        clearPanel();
        return;
    }
    // Removing row 4 of five leaves four rows, so min(4, 3) chooses row 3, the new last one; a
    // removal earlier in the list keeps the same row number.
    const int next = std::min(row, model_->rowCount() - 1);
    w_.grid->setCurrentIndex(model_->index(next, 0));
    // Loaded directly, because currentRowChanged does not fire when the current row number stays
    // the same.
    rowChosen(model_->index(next, 0));
}

void EntryWindow::rowChosen(const QModelIndex& current) {
    // Ignores changes that code makes under syncing_, and indexes outside the draft.
    if (syncing_ || !current.isValid() || current.row() >= static_cast<int>(draft_.size())) return;
    const LedgerLine& line = draft_.at(static_cast<size_t>(current.row()));
    const auto [item, facility] = placeOf(line);
    // syncing_ holds while the identifier and both lists are set, so showItem runs only once at
    // the end, after lineChosen.
    syncing_ = true;
    w_.itemId->setAsFloat(item);
    item_ = item;
    const auto facilities = entry::facilitiesOfItem(ledger_, item);
    fillFacilities(facilities);
    const int at = w_.facility->findData(facility);
    if (at < 0) {
        // The item is gone from the facility since: show the line's number alone.
        w_.facility->addItem(QString::number(facility), facility);
        w_.facilityName->addItem(QString(), facility);
    }
    // A facility that had to be appended is the last entry, count() - 1; the name list, filled in
    // step, takes the same index.
    w_.facility->setCurrentIndex(at < 0 ? w_.facility->count() - 1 : at);
    w_.facilityName->setCurrentIndex(w_.facility->currentIndex());
    facilitiesFilled(facilities);
    lineChosen(line);
    syncing_ = false;
    showItem();
}

void EntryWindow::setCommandsEnabled(bool on) {
    // In view mode only OK stays enabled; Add and Remove are enabled only for a new entry.
    for (QPushButton* b : {w_.add, w_.remove, w_.ok}) b->setEnabled(on && (b == w_.ok || !viewMode()));
    for (QAction* a : {w_.actAdd, w_.actRemove, w_.actOK}) a->setEnabled(on && (a == w_.actOK || !viewMode()));
}

void EntryWindow::okClicked() {
    // Checking the button also stops the OK action, and a second press, while the buttons are
    // disabled during a post.
    if (!w_.ok->isEnabled()) return;
    const Timestamp at = pickedTime();
    setCommandsEnabled(false);
    try {
        if (viewMode()) {
            // The entry is re-dated only when the picked time differs; either way a viewed entry
            // closes with the cancelled result, 2.
            if (at != viewTime_) redated_ = entry::redateEntry(ledger_, *viewId_, at);
            done(kCancelled);
            return;
        }
        // An empty new entry posts only in windows that allow it; the others close as cancelled.
        if (draft_.empty() && !postsEmptyEntry()) {
            done(kCancelled);
            return;
        }
        posted_ = postNew(at);
        done(kPosted);
    } catch (const std::exception& e) {
        // Nothing of the entry was kept: it stays here to be corrected or cancelled.
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        setCommandsEnabled(true);
    }
}

entry::PostedEntry EntryWindow::postNew(Timestamp at) { return entry::postDraft(ledger_, draft_, at, commitOptions()); }

bool EntryWindow::mayDiscard() {
    // Nothing is lost in view mode, when nothing changed since opening, or when the draft is
    // empty, for instance after every added line was removed again.
    if (viewMode() || !changed_ || draft_.empty()) return true;
    return LogMessageDlg("Discard the lines of this entry?", MsgType::Confirmation, Btn::YesNo) == Mr::Yes;
}

void EntryWindow::cancelClicked() {
    if (mayDiscard()) done(kCancelled);
}

// Escape goes through reject, so it asks the same question as Cancel.
void EntryWindow::reject() {
    if (mayDiscard()) done(kCancelled);
}

void EntryWindow::closeEvent(QCloseEvent* event) {
    // After a post the window closes without asking; otherwise a No ignores the close event and
    // the window stays open.
    if (result() != kPosted && !mayDiscard()) {
        event->ignore();
        return;
    }
    event->accept();
    // A close through the title bar counts as cancelled unless the entry was posted.
    if (result() != kPosted) setResult(kCancelled);
}

EntryLinesModel::Column EntryWindow::itemNameColumn(const QString& header, bool toItem) {
    // The lambda captures this, so the column must not outlive the window; the names come from the
    // names_ cache.
    return {header, [this, toItem](const LedgerLine& l) {
                const auto [item, facility] = placeOf(l, toItem);
                return itemName(item, facility);
            }};
}

// Caches the name for each item and facility, including an empty name for an unknown item, so that
// repaints do not query the ledger again; openItemMaint clears the cache.
QString EntryWindow::itemName(double item, int facility) {
    const auto key = std::make_pair(item, facility);
    auto it = names_.find(key);
    if (it == names_.end()) {
        const auto info = entry::itemInfo(ledger_, facility, item);
        it = names_.emplace(key, info ? QString::fromStdString(info->name) : QString()).first;
    }
    return it->second;
}

}  // namespace arvo
