// The item maintenance window: one item of one facility, its descriptive
// data, vendors, prices with their profit percentages, re-order rules,
// seasonal window, status, stock, layers and movement history.
//
// An item type is a template: every field the type defines shows the
// type's value and is locked. Every command that leaves the item (OK, New,
// Prev, Next, Duplicate, Print Preview, typing another identifier) saves it
// first and stays when the save is refused; Cancel leaves without saving.
//
// The window only reads its controls into an ItemEdit: the save checks, a
// dead item's renumbering and the write of the item (with its name at the
// other facilities) are the core's (maintenance/ItemMaint.h), in one
// transaction; a refused save names the field the window puts the focus
// on. Loading a copy waiting for its facility takes its row out of the
// table through the core as well. The window never writes valuations:
// stock, layers and history are only read.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "controls/ModalRunner.h"
#include "maintenance/ItemMaint.h"
#include "maintenance/gui/QueryNavigator.h"
#include "store/ItemList.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace Ui {
class TfrmArvoInventoryItemMaint;
}

namespace arvo {
class tInventory;
class TBrellinEdit;
}  // namespace arvo

namespace arvo::store {
struct tInventoryItemType;
}

namespace arvo::maint {

// The pick lists of the window, parallel identifier and name lists; all but
// the facility lists start with "0" and an empty name for "none".
struct ItemMaintLists {
    QStringList ListOfFacID, ListOfFacName, ListOfVendID, ListOfVendName, ListOfLocID, ListOfLocName,
        ListOfDeptID, ListOfDeptName, ListOfItemTypeID, ListOfItemTypeName;
    // Reads every list (a progress window, range 0 to 8).
    static ItemMaintLists build(tInventory& inv);
};

class HistoryModel;
class LayerModel;

class TfrmArvoInventoryItemMaint : public QDialog {
    Q_OBJECT

public:
    // `fromItemList`: opened by the item list (the History tab is shown).
    TfrmArvoInventoryItemMaint(tInventory* inventory, ItemMaintLists lists, ItemMaintNavigator* navigator,
                               bool fromItemList, QWidget* parent = nullptr);
    ~TfrmArvoInventoryItemMaint() override;

    tInventory* InventoryObj = nullptr;
    // Print Preview shows its preview through this seam; defaults to exec().
    ModalRunner showModal;

    // Loads (facility, item); item -1 (or one not in the table) starts a new
    // item with that identifier. An item at facility 0 (a copy waiting for
    // its facility) is taken out of the table at once and lives in the
    // window until it is saved.
    void LoadItem(int facility, double item);
    // The save with its checks; false (and the window stays) when refused.
    bool SaveItem();
    const store::tInventoryItem& item() const { return item_; }
    bool deadFlag() const { return dead_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Lock { Free, ByType };

    void setupControls();
    void addShortcut(const char* key, void (TfrmArvoInventoryItemMaint::*slot)());
    void activate();
    void fillFromItem();
    void applyItemType(bool fromTypeChange);
    void applyPriceState();
    void updatePricesFromPercentages();
    void resetPercentages();
    void setKeyEditable(bool editable);
    void enableCommands(bool on);
    void EnableForm();
    void DisableForm();

    // Template helpers: the type's value locked, or the item's own free.
    void templText(QLineEdit* e, const std::string& typeValue, const std::string& own);
    void templMoney(TBrellinEdit* e, std::optional<Money> typeValue, Money own);
    void templQty(TBrellinEdit* e, std::optional<double> typeValue, double own);
    void templId(QComboBox* ids, QComboBox* names, int typeValue, int own, const char* word, const char* none);
    void templSeason(QComboBox* month, QComboBox* day, QWidget* lockWidget, std::optional<Timestamp> typeValue,
                     OptTimestamp own);
    void lock(QWidget* w, bool locked);

    void statusChosen(int index);
    void identifierLeft();
    void rebuildUnitPickers();
    void unitChosen(QComboBox* picker);
    void monthChosen(QComboBox* month, QComboBox* day);
    void showLayers();
    void fillHistory();
    void fillReOrderSources();

    void okClicked();
    void newClicked();
    void prevClicked();
    void nextClicked();
    void duplicateClicked();
    void printPreviewClicked();
    void updateNavButtons();
    void chooseFacility(int index);
    void chooseItemType(int index);

    int chosenId(QComboBox* ids) const;
    void selectId(QComboBox* ids, int id);
    bool refuse(const std::string& message, QWidget* focus, QWidget* tab = nullptr);
    // The controls read into the core's save request.
    ItemEdit readEdit() const;
    // The control of a field (and the tab it sits on, or nullptr).
    QWidget* fieldWidget(ItemField field, QWidget** tab) const;

    std::unique_ptr<Ui::TfrmArvoInventoryItemMaint> ui;
    ItemMaintLists lists_;
    ItemMaintNavigator* nav_ = nullptr;
    bool fromItemList_ = false;
    store::tInventoryItem item_;
    int keyFacility_ = 0;    // the row the item came from (0 for a copy, -1 for a new item)
    double keyItem_ = -1;
    bool exists_ = false;    // the row (keyFacility_, keyItem_) is in the table
    bool keyFixed_ = false;  // identifier and facility locked
    bool firstActivation_ = true;
    bool historyFilled_ = false;
    bool dead_ = false;
    bool keepCurrent_ = false;     // a type change: free fields keep what they show
    bool identifierBusy_ = false;  // handling a typed identifier
    bool statusChanged_ = false;
    int shownStatus_ = 0;
    bool margin_ = false;
    bool priceLockedByType_[6] = {};
    std::vector<double> reorderIds_;  // ReOrderFromID of each "From" entry
    std::unique_ptr<LayerModel> layers_;
    std::unique_ptr<HistoryModel> history_;
    std::vector<QComboBox*> unitPickers_;
};

// Opens the item maintenance window for one item from any window: the
// list of every item positioned on it for Prev and Next, and the pick
// lists; the History tab is left out.
void ShowItemMaint(tInventory& inv, int facility, double item, QWidget* parent = nullptr,
                   const ModalRunner& showModal = {});

}  // namespace arvo::maint
