// The maintenance windows of facilities, vendors, locations and
// departments (the item type and super item windows have files of their
// own). See RecordMaintWindow.h for what they share.
//
// Facilities and vendors: the state is a drop-down of the US codes while
// the country is "USA" and free text otherwise. A saved facility always
// has its polling record; Duplicate asks "Duplicate all items too?".
// Locations: "Located within other Location" offers every other location.
// Departments: the identifier is typed by the user while the department is
// new (or numbered 0); an identifier another department holds is refused.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "maintenance/gui/RecordMaintWindow.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/LocationList.h"

namespace Ui {
class AddressMaintForm;
class LocationMaintForm;
class DepartmentMaintForm;
}  // namespace Ui

namespace arvo::maint {

// Facility and vendor share the form; the record is held in the facility's
// shape either way.
class AddressMaintWindow : public RecordMaintWindow {
    Q_OBJECT

public:
    ~AddressMaintWindow() override;
    std::int64_t recordId() const override { return record_.FacilityId; }

protected:
    AddressMaintWindow(Entity entity, tInventory* inventory, RecordListWindow* list, QWidget* parent);

    bool readRecord(std::int64_t id) override;
    void fillControls() override;
    bool saveRecord() override;
    QLineEdit* nameEdit() const override;
    void printRecord() override;
    bool duplicateRecord() override;

private:
    void countryChanged();

    std::unique_ptr<Ui::AddressMaintForm> ui;
    store::tInventoryFacility record_;
};

class TfrmArvoInventoryFacilityMaint : public AddressMaintWindow {
    Q_OBJECT
public:
    explicit TfrmArvoInventoryFacilityMaint(tInventory* inventory, RecordListWindow* list = nullptr,
                                            QWidget* parent = nullptr);
};

class TfrmArvoInventoryVendorMaint : public AddressMaintWindow {
    Q_OBJECT
public:
    explicit TfrmArvoInventoryVendorMaint(tInventory* inventory, RecordListWindow* list = nullptr,
                                          QWidget* parent = nullptr);
};

class TfrmArvoInventoryLocationMaint : public RecordMaintWindow {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryLocationMaint(tInventory* inventory, RecordListWindow* list = nullptr,
                                            QWidget* parent = nullptr);
    ~TfrmArvoInventoryLocationMaint() override;
    std::int64_t recordId() const override { return record_.LocationId; }

protected:
    bool readRecord(std::int64_t id) override;
    void fillControls() override;
    bool saveRecord() override;
    QLineEdit* nameEdit() const override;
    void printRecord() override;

private:
    std::unique_ptr<Ui::LocationMaintForm> ui;
    store::tInventoryLocation record_;
    std::vector<int> ids_;  // beside the drop-downs' entries, "0" first
};

class TfrmArvoInventoryDepartmentMaint : public RecordMaintWindow {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryDepartmentMaint(tInventory* inventory, RecordListWindow* list = nullptr,
                                              QWidget* parent = nullptr);
    ~TfrmArvoInventoryDepartmentMaint() override;
    std::int64_t recordId() const override { return record_.DepartmentID; }

protected:
    bool readRecord(std::int64_t id) override;
    void fillControls() override;
    bool saveRecord() override;
    QLineEdit* nameEdit() const override;
    QWidget* newRecordFocus() const override;
    void printRecord() override;
    std::int64_t newIdentifier() override { return -1; }
    bool duplicateRecord() override;

private:
    std::unique_ptr<Ui::DepartmentMaintForm> ui;
    store::tInventoryDepartment record_;
};

// The maintenance window of an entity, for the list windows.
std::unique_ptr<RecordMaintWindow> makeRecordMaintWindow(Entity e, tInventory* inventory, RecordListWindow* list,
                                                         QWidget* parent);

}  // namespace arvo::maint
