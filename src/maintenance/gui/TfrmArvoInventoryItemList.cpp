/*
 * The item list window builds a ListTableModel over the item table on its first activation and
 * wires the list commands to this window's slots. It routes Find, Filter, column sorting, import,
 * export, price updates and item maintenance through that model. The model's key is ItemID then
 * FacilityID, and every moveTo call and GridNavigator rely on that order. Commands that change
 * data end in reloadKeepingPlace, which reloads the rows and tries to return the grid to the same
 * item.
 */
#include "maintenance/gui/TfrmArvoInventoryItemList.h"

#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

#include "app/Inventory.h"
#include "config/MessageLog.h"
#include "config/SettingsKeys.h"
#include "maintenance/ItemQueries.h"
#include "maintenance/gui/ListTableModel.h"
#include "maintenance/gui/MasterTransferWindows.h"
#include "maintenance/RecordQueries.h"
#include "maintenance/gui/TfrmArvoInventoryItemRptOpt.h"
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"
#include "maintenance/gui/TfrmArvoInventoryItemMaint.h"
#include "store/ItemList.h"
#include "ui_TfrmArvoInventoryItemList.h"

namespace arvo::maint {

TfrmArvoInventoryItemList::TfrmArvoInventoryItemList(tInventory* inventory, QWidget* parent)
    : ListWindowBase(parent), InventoryObj(inventory), ui(std::make_unique<Ui::TfrmArvoInventoryItemList>()) {
    ui->setupUi(this);
    setupList(ui->grdItems, ui->edtRecNo, ui->edtRecCount, ui->btnClose);
    using W = TfrmArvoInventoryItemList;
    // run turns a member-function pointer into a no-argument callable bound to this window, so
    // each command entry below can take a slot by name.
    auto run = [this](void (W::*slot)()) { return [this, slot] { (this->*slot)(); }; };
    ListCommands c;
    c.newRecord = {ui->btnNew, run(&W::newItem)};
    c.maintain = {ui->btnMaintain, run(&W::maintainItem)};
    c.duplicate = {ui->btnDuplicate, run(&W::duplicateItem)};
    // Items have no Delete (they are retired through their status); the
    // entry and its key are there and do nothing.
    c.moreRecordEntries = [this, run](QMenu* items) {
        // Update Prices sits among the record entries of the menu under Ctrl+R, beside its own
        // button.
        addCommand(items, ui->btnUpdatePrices, "Update P&rices", "Ctrl+R", run(&W::updatePrices));
    };
    c.find = {ui->btnFind, run(&W::find)};
    c.filter = {ui->btnFilter, run(&W::filter)};
    c.import = {ui->btnImport, run(&W::importFile)};
    c.exportFile = {ui->btnExport, run(&W::exportFile)};
    c.printPreview = {ui->btnPrintPreview, run(&W::printPreview)};
    addListCommands("&Items", c);

    // Clicking a column title re-sorts the list through sortBy.
    ui->grdItems->horizontalHeader()->setSectionsClickable(true);
    connect(ui->grdItems->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmArvoInventoryItemList::sortBy);
}

TfrmArvoInventoryItemList::~TfrmArvoInventoryItemList() = default;

// The model is built here rather than in the constructor. If opening the table throws, the error
// is shown, model_ stays null and the commands are not enabled.
void TfrmArvoInventoryItemList::firstActivation() {
    try {
        auto& items = *InventoryObj->ItemList;
        items.OpenTable();
        // The key columns are listed item first, then facility: key[0] holds the item as a double
        // and key[1] the facility as an integer, as every db::Value pair built below assumes.
        auto query = std::make_unique<ListQuery>(*items.GetTable(), items.definition(),
                                                 std::vector<std::string>{"ItemID", "FacilityID"}, itemListOrder());
        model_ = std::make_unique<ListTableModel>(std::move(query));
        bindRows(model_.get());
        enableCommands();
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

bool TfrmArvoInventoryItemList::moveTo(const std::vector<db::Value>& key) {
    // rowOf searches only the current query, so an item left out by the active filter is reported
    // as absent.
    auto row = model_->query().rowOf(key);
    if (!row) return false;
    showRow(static_cast<int>(*row));
    return true;
}

void TfrmArvoInventoryItemList::reloadKeepingPlace() {
    // The current row's key is taken before the reload, because reloading may shift or remove
    // rows.
    const int row = currentRow();
    auto key = row >= 0 ? model_->key(row) : std::vector<db::Value>{};
    model_->reload();
    if (key.empty() || !moveTo(key)) {
        // When the item is gone, the same row index is selected, clamped to the new count.
        // Example: row 9 of 10 disappears, the reload leaves 9 rows, and row 8 is selected.
        if (model_->rowCount() > 0) ui->grdItems->selectRow(std::min(std::max(row, 0), model_->rowCount() - 1));
        updateCounter();
    }
}

void TfrmArvoInventoryItemList::find() {
    TfrmArvoInventoryItemFind w(InventoryObj, this);
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    // The facility is wrapped as int64 so the key's value types match the model's key columns.
    if (!moveTo({db::Value(w.ItemID()), db::Value(std::int64_t{w.FacilityID()})}))
        LogMessageDlg("Item " + store::numberText(w.ItemID()) + " not in current list", MsgType::Error, Btn::OK);
}

void TfrmArvoInventoryItemList::filter() {
    TfrmArvoInventoryItemFind w(InventoryObj, this);
    w.setWindowTitle("Filter");
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    // The filter replaces the query's criteria and resets the order to the find order before
    // reloading. The grid then tries to land on the row the user chose.
    model_->query().setCriteria(w.criteria());
    model_->query().setOrder(itemFindOrder());
    model_->reload();
    if (!moveTo({db::Value(w.ItemID()), db::Value(std::int64_t{w.FacilityID()})})) updateCounter();
}

void TfrmArvoInventoryItemList::sortBy(int column) {
    // A click outside the model's columns, or before the model exists, is ignored.
    if (!model_ || column < 0 || column >= model_->columnCount()) return;
    // The column's field name comes from the table's own definition, never
    // from text anyone typed.
    const std::string& field = model_->query().definition().fields[static_cast<size_t>(column)].name;
    // nextItemSort derives the new order from the current order and the clicked field.
    model_->query().setOrder(nextItemSort(model_->query().order(), field));
    reloadKeepingPlace();
}

void TfrmArvoInventoryItemList::exportFile() {
    runExport(keys::Entity::Item, this, InventoryObj->session(), showModal);
}

void TfrmArvoInventoryItemList::importFile() {
    runImport(keys::Entity::Item, this, InventoryObj->session(), showModal);
    // Import can add or change items, so the grid reloads in any case.
    reloadKeepingPlace();
}

void TfrmArvoInventoryItemList::updatePrices() {
    try {
        // Prices are updated over the rows of the current query, so the active filter limits which
        // items change. The grid reloads even when this throws.
        maint::updatePrices(*InventoryObj->ItemList, model_->query(), keys::read(keys::Margin));
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    reloadKeepingPlace();
}

namespace {

// Prev and Next of the maintenance window walk the list's grid.
class GridNavigator : public ItemMaintNavigator {
public:
    GridNavigator(TfrmArvoInventoryItemList& list, ListTableModel& model, QTableView& grid)
        : list_(list), model_(model), grid_(grid) {}
    int count() override { return model_.rowCount(); }
    int row() override { return list_.currentRow(); }
    std::pair<int, double> keyAt(int row) override {
        const auto key = model_.key(row);
        // The model key is {item, facility}, and keyAt returns it swapped as {facility, item} for
        // the navigator.
        return {static_cast<int>(integerValue(key[1])), std::get<double>(key[0])};
    }
    void setRow(int row) override { grid_.selectRow(row); }
    // After a save in the maintenance window, the rows reload and the grid moves to the saved
    // item.
    void reloadAt(int facility, double item) override {
        model_.reload();
        list_.moveTo({db::Value(item), db::Value(std::int64_t{facility})});
    }

private:
    TfrmArvoInventoryItemList& list_;
    ListTableModel& model_;
    QTableView& grid_;
};

}  // namespace

void TfrmArvoInventoryItemList::openMaint(int facility, double item) {
    try {
        // The navigator and the dialog both live on this stack frame, so the navigator outlasts
        // every use the dialog makes of it. The true argument keeps the History tab.
        GridNavigator nav(*this, *model_, *ui->grdItems);
        TfrmArvoInventoryItemMaint w(InventoryObj, ItemMaintLists::build(*InventoryObj), &nav, true, this);
        w.showModal = showModal;
        w.LoadItem(facility, item);
        showModal(w);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    // Reloading after the dialog closes shows any saves made with OK, New, Prev or Next, and the
    // row commands follow the new row count.
    reloadKeepingPlace();
    updateRowCommands();
}

void TfrmArvoInventoryItemList::newItem() {
    const int row = currentRow();
    // A new item starts at the current row's facility, or at facility 1 when the grid is empty. An
    // item of -1 marks it as new.
    const int facility = row >= 0 ? static_cast<int>(integerValue(model_->key(row)[1])) : 1;
    openMaint(facility, -1);
}

void TfrmArvoInventoryItemList::maintainItem() {
    const int row = currentRow();
    if (row < 0) return;
    const auto key = model_->key(row);
    openMaint(static_cast<int>(integerValue(key[1])), std::get<double>(key[0]));
}

void TfrmArvoInventoryItemList::duplicateItem() {
    const int row = currentRow();
    if (row < 0) return;
    const auto key = model_->key(row);
    const double item = std::get<double>(key[0]);
    try {
        // The copy is made at facility 0 and opened there. A failed copy shows its error and opens
        // nothing.
        maint::duplicateItem(*InventoryObj, static_cast<int>(integerValue(key[1])), item);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
        return;
    }
    openMaint(0, item);
}

void TfrmArvoInventoryItemList::printPreview() {
    runItemPrintPreview(*InventoryObj, this, showModal);
}

}  // namespace arvo::maint
