// The facility picker: identifiers and names in two drop-downs that the
// caller fills and that always show the same entry; on activation both
// select their first entry. OK or Cancel closes it; the caller reads the
// chosen identifier.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TfrmArvoInventoryGetFacility;
}

namespace arvo::maint {

class TfrmArvoInventoryGetFacility : public QDialog {
    Q_OBJECT

public:
    explicit TfrmArvoInventoryGetFacility(QWidget* parent = nullptr);
    ~TfrmArvoInventoryGetFacility() override;

    // Parallel lists of identifiers and names (same length).
    void setFacilities(const std::vector<int>& ids, const std::vector<std::string>& names);
    // The identifier shown, or -1 when the lists are empty.
    int chosenFacility() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmArvoInventoryGetFacility> ui;
    std::vector<int> ids_;
};

}  // namespace arvo::maint
