#include "maintenance/gui/TfrmArvoInventoryItemList.h"

#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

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

void TfrmArvoInventoryItemList::Command::setEnabled(bool on) const {
    if (button) button->setEnabled(on);
    if (entry) entry->setEnabled(on);
    if (shortcut) shortcut->setEnabled(on);
}

TfrmArvoInventoryItemList::TfrmArvoInventoryItemList(tInventory* inventory, QWidget* parent)
    : QDialog(parent), InventoryObj(inventory), ui(std::make_unique<Ui::TfrmArvoInventoryItemList>()) {
    ui->setupUi(this);
    showModal = [](QDialog& d) { d.exec(); };

    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    QMenu* items = menuBar_->addMenu("&Items");
    QMenu* advanced = menuBar_->addMenu("&Advanced");
    QMenu* print = menuBar_->addMenu("&Print");

    // Items have no Delete; the entry and its key are there and do nothing.
    enabledOnActivation_.push_back(addCommand(items, ui->btnNew, "&New", "Ctrl+N", &TfrmArvoInventoryItemList::newItem));
    rowCommands_.push_back(
        addCommand(items, ui->btnMaintain, "&Maintain", "Ctrl+M", &TfrmArvoInventoryItemList::maintainItem));
    rowCommands_.push_back(
        addCommand(items, ui->btnDuplicate, "D&uplicate", "Ctrl+U", &TfrmArvoInventoryItemList::duplicateItem));
    addCommand(items, nullptr, "&Delete", "Ctrl+D", nullptr);
    enabledOnActivation_.push_back(
        addCommand(items, ui->btnUpdatePrices, "Update P&rices", "Ctrl+R", &TfrmArvoInventoryItemList::updatePrices));
    enabledOnActivation_.push_back(addCommand(advanced, ui->btnFind, "&Find", "Ctrl+F", &TfrmArvoInventoryItemList::find));
    enabledOnActivation_.push_back(
        addCommand(advanced, ui->btnFilter, "Fil&ter", "Ctrl+T", &TfrmArvoInventoryItemList::filter));
    enabledOnActivation_.push_back(
        addCommand(advanced, ui->btnImport, "&Import", "Ctrl+I", &TfrmArvoInventoryItemList::importFile));
    enabledOnActivation_.push_back(
        addCommand(advanced, ui->btnExport, "&Export", "Ctrl+E", &TfrmArvoInventoryItemList::exportFile));
    enabledOnActivation_.push_back(addCommand(print, ui->btnPrintPreview, "&Print Preview", "Ctrl+P",
                                              &TfrmArvoInventoryItemList::printPreview));
    Command close = addCommand(nullptr, ui->btnClose, "C&lose", "Ctrl+L", nullptr);
    close.entry = menuBar_->addAction("C&lose");
    close.entry->setEnabled(false);
    for (QAction* a : {close.entry, close.shortcut}) connect(a, &QAction::triggered, this, &QDialog::reject);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    enabledOnActivation_.push_back(close);

    ui->grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->grdItems->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdItems->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->grdItems->horizontalHeader()->setSectionsClickable(true);
    connect(ui->grdItems->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmArvoInventoryItemList::sortBy);
    connect(ui->grdItems, &QTableView::doubleClicked, this, [this] {
        if (ui->btnMaintain->isEnabled()) maintainItem();
    });
}

TfrmArvoInventoryItemList::~TfrmArvoInventoryItemList() = default;

TfrmArvoInventoryItemList::Command TfrmArvoInventoryItemList::addCommand(QMenu* menu, QPushButton* button,
                                                                         const QString& text, const char* key,
                                                                         void (TfrmArvoInventoryItemList::*slot)()) {
    Command c;
    c.button = button;
    if (menu) c.entry = menu->addAction(text);
    // The hidden "Shortcuts" menu: the keys live on the window.
    c.shortcut = new QAction(QString(text).remove('&'), this);
    c.shortcut->setShortcut(QKeySequence(key));
    addAction(c.shortcut);
    if (slot) {
        if (button) connect(button, &QPushButton::clicked, this, slot);
        if (c.entry) connect(c.entry, &QAction::triggered, this, slot);
        connect(c.shortcut, &QAction::triggered, this, slot);
    }
    c.setEnabled(false);
    return c;
}

void TfrmArvoInventoryItemList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (firstActivation_) QTimer::singleShot(0, this, &TfrmArvoInventoryItemList::firstActivation);
}

void TfrmArvoInventoryItemList::firstActivation() {
    if (!firstActivation_) return;
    firstActivation_ = false;
    try {
        auto& items = *InventoryObj->ItemList;
        items.OpenTable();
        auto query = std::make_unique<ListQuery>(*items.GetTable(), items.definition(),
                                                 std::vector<std::string>{"ItemID", "FacilityID"}, itemListOrder());
        model_ = std::make_unique<ListTableModel>(std::move(query));
        ui->grdItems->setModel(model_.get());
        connect(ui->grdItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TfrmArvoInventoryItemList::updateCounter);
        if (model_->rowCount() > 0) ui->grdItems->selectRow(0);
        updateCounter();
        for (const Command& c : enabledOnActivation_) c.setEnabled(true);
        updateRowCommands();
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
}

int TfrmArvoInventoryItemList::currentRow() const {
    const QModelIndex i = ui->grdItems->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmArvoInventoryItemList::updateCounter() {
    const int count = model_ ? model_->rowCount() : 0;
    const int number = currentRow() + 1;
    ui->edtRecCount->setText(QString::number(count));
    ui->edtRecNo->setText(QString::number(number >= count ? count : number));
}

bool TfrmArvoInventoryItemList::moveTo(const std::vector<db::Value>& key) {
    auto row = model_->query().rowOf(key);
    if (!row) return false;
    ui->grdItems->selectRow(static_cast<int>(*row));
    ui->grdItems->scrollTo(model_->index(static_cast<int>(*row), 0), QAbstractItemView::PositionAtCenter);
    updateCounter();
    return true;
}

void TfrmArvoInventoryItemList::reloadKeepingPlace() {
    const int row = currentRow();
    auto key = row >= 0 ? model_->key(row) : std::vector<db::Value>{};
    model_->reload();
    if (key.empty() || !moveTo(key)) {
        if (model_->rowCount() > 0) ui->grdItems->selectRow(std::min(std::max(row, 0), model_->rowCount() - 1));
        updateCounter();
    }
}

void TfrmArvoInventoryItemList::find() {
    TfrmArvoInventoryItemFind w(InventoryObj, this);
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    if (!moveTo({db::Value(w.ItemID()), db::Value(std::int64_t{w.FacilityID()})}))
        LogMessageDlg("Item " + store::numberText(w.ItemID()) + " not in current list", MsgType::Error, Btn::OK);
}

void TfrmArvoInventoryItemList::filter() {
    TfrmArvoInventoryItemFind w(InventoryObj, this);
    w.setWindowTitle("Filter");
    showModal(w);
    if (w.result() != QDialog::Accepted) return;
    model_->query().setCriteria(w.criteria());
    model_->query().setOrder(itemFindOrder());
    model_->reload();
    if (!moveTo({db::Value(w.ItemID()), db::Value(std::int64_t{w.FacilityID()})})) updateCounter();
}

void TfrmArvoInventoryItemList::sortBy(int column) {
    if (!model_ || column < 0 || column >= model_->columnCount()) return;
    // The column's field name comes from the table's own definition, never
    // from text anyone typed.
    const std::string& field = model_->query().definition().fields[static_cast<size_t>(column)].name;
    model_->query().setOrder(nextItemSort(model_->query().order(), field));
    reloadKeepingPlace();
}

void TfrmArvoInventoryItemList::exportFile() {
    runExport(keys::Entity::Item, this, InventoryObj->session(), showModal);
}

void TfrmArvoInventoryItemList::importFile() {
    runImport(keys::Entity::Item, this, InventoryObj->session(), showModal);
    reloadKeepingPlace();
}

void TfrmArvoInventoryItemList::updatePrices() {
    try {
        maint::updatePrices(*InventoryObj->ItemList, model_->query(), keys::read(keys::Margin));
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    reloadKeepingPlace();
}

void TfrmArvoInventoryItemList::updateRowCommands() {
    const bool rows = model_ && model_->rowCount() > 0;
    for (const Command& c : rowCommands_) c.setEnabled(rows);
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
        return {static_cast<int>(integerValue(key[1])), std::get<double>(key[0])};
    }
    void setRow(int row) override { grid_.selectRow(row); }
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
        GridNavigator nav(*this, *model_, *ui->grdItems);
        TfrmArvoInventoryItemMaint w(InventoryObj, ItemMaintLists::build(*InventoryObj), &nav, true, this);
        w.showModal = showModal;
        w.LoadItem(facility, item);
        showModal(w);
    } catch (const std::exception& e) {
        LogMessageDlg(e.what(), MsgType::Error, Btn::OK);
    }
    reloadKeepingPlace();
    updateRowCommands();
}

void TfrmArvoInventoryItemList::newItem() {
    const int row = currentRow();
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
