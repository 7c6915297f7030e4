// The find windows as a user fills them in: each criterion alone and
// combined, typed with real keys after tabbing through the identifier box
// (which used to turn an empty box into "item 0"), partial text matching
// whatever letter case, and names holding spaces, quotes, `%` and `_`
// matched literally.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/Inventory.h"
#include "maintenance/gui/ListTableModel.h"
#include "maintenance/gui/RecordFindWindow.h"
#include "maintenance/gui/TfrmArvoInventoryItemFind.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/VendorList.h"
#include "support/TestEnv.h"
#include "support/WidgetTest.h"

using namespace arvo;
using namespace arvo::maint;

namespace {

using test::child;
using test::settle;

// Shared data: two facilities, two departments, seven items (item 10 exists in both facilities)
// and three vendors; each test points window at its dialog before using the helpers.
class FindFixture : public ::testing::Test {
public:
    test::TestEnv env;
    tInventory inv{env.dataDir(), tInventory::Access::Command};
    // Null until a test assigns it; every helper dereferences it.
    QDialog* window = nullptr;

    void SetUp() override {
        for (int f : {1, 2}) {
            store::tInventoryFacility fac;
            fac.FacilityId = f;
            fac.FacilityName = f == 1 ? "Main Street" : "Harbour";
            inv.FacilityList->SaveFacility(f, fac);
        }
        for (auto [id, name] : {std::pair{3, "Snacks"}, std::pair{4, "Drinks"}}) {
            store::tInventoryDepartment d;
            d.DepartmentID = id;
            d.DepartmentName = name;
            inv.DepartmentList->SaveDepartment(id, d);
        }
        // Status 1 is found as "Inactive" and status 2 as "Dead" by the cases below; "100% Juice"
        // beside "1000 Juice" and "Cola_Zero" beside "ColaXZero" make a wildcard reading of % or _
        // match an extra row.
        struct Row {
            double id;
            int facility;
            const char* name;
            int department;
            int status;
        } rows[] = {{10, 1, "Arvo Pretzels 10 oz", 3, 0}, {10, 2, "Arvo Pretzels 10 oz", 3, 0},
                    {11, 1, "Joe's \"Best\" Nuts", 3, 0},  {12, 1, "100% Juice", 4, 0},
                    {13, 2, "1000 Juice", 4, 1},           {14, 1, "Cola_Zero", 4, 0},
                    {15, 1, "ColaXZero", 4, 2}};
        for (const Row& r : rows) {
            store::tInventoryItem i;
            i.ItemID = r.id;
            i.FacilityID = r.facility;
            i.ItemName = r.name;
            i.DepartmentID = r.department;
            i.ItemStatus = r.status;
            // Saved per facility, so the same item id 10 is stored twice.
            inv.ItemList->SaveItem(r.facility, i, r.id);
        }
        // "Snack 50% Co" beside "Snack 500 Co" makes "50%" read as a wildcard match both vendors;
        // the quotes and apostrophe test literal matching of names and contacts.
        for (auto [id, name, contact] : {std::tuple{1, "Acme \"Prime\" Supply", "Ann O'Neil"},
                                         std::tuple{2, "Snack 50% Co", "Bo"}, std::tuple{3, "Snack 500 Co", "Cy"}}) {
            store::tInventoryVendor v;
            v.VendorId = id;
            v.VendorName = name;
            v.Contact1 = contact;
            inv.VendorList->SaveVendor(id, v);
        }
    }

    // What a user does: the identifier box is passed through with Tab on
    // the way to the others.
    void tabThroughIdentifier(const char* name) {
        // Focus then Tab leaves the box empty, as a user moving past it would.
        auto* id = child<QLineEdit>(*window, name);
        id->setFocus();
        QTest::keyClick(id, Qt::Key_Tab);
    }
    void type(const char* field, const QString& text) {
        auto* e = child<QLineEdit>(*window, field);
        e->setFocus();
        QTest::keyClicks(e, text);
    }
    // Chooses a drop-down entry with the arrow keys.
    void choose(const char* combo, const QString& text) {
        auto* c = child<QComboBox>(*window, combo);
        c->setFocus();
        // Presses Down at most count() times and stops on the wanted text; the assertion fails
        // when the entry is never reached.
        for (int i = 0; i < c->count() && c->currentText() != text; ++i) QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->currentText(), text) << combo;
    }
    // Enter in the last field filled runs the search.
    void search() {
        // Return goes to whichever widget has focus: the last field typed or chosen, or, when
        // nothing was filled, the one after the identifier box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    // Returns "" when no message was shown.
    std::string lastMessage() { return env.ui().messages.empty() ? "" : env.ui().messages.back().text; }
};

// ---- Item find ----------------------------------------------------------------

struct ItemCase {
    const char* name;
    std::function<void(FindFixture&)> fill;
    // Order matters: the comparison checks the find's own row order.
    std::vector<std::pair<double, int>> found;  // (item, facility) in the find's order
};
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class ItemFind : public FindFixture, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemFind, FindsTheItemsTheCriteriaDescribe) {
    TfrmArvoInventoryItemFind w(&inv);
    window = &w;
    w.show();
    settle();
    tabThroughIdentifier("edtItemID");
    GetParam().fill(*this);
    search();
    std::vector<std::pair<double, int>> found;
    // When results() is null nothing is listed and found stays empty.
    if (auto* rows = w.results())
        for (int r = 0; r < rows->rowCount(); ++r) {
            const auto key = rows->key(r);
            // The row key holds the item id as a double and the facility id as a 64-bit integer.
            found.emplace_back(std::get<double>(key[0]), static_cast<int>(std::get<std::int64_t>(key[1])));
        }
    EXPECT_EQ(found, GetParam().found);
    // A search that finds nothing must also report "No Items Found".
    if (GetParam().found.empty()) {
        EXPECT_EQ(lastMessage(), "No Items Found");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, ItemFind,
    ::testing::Values(
        ItemCase{"NothingListsEveryItem", [](FindFixture&) {},
                 {{10, 1}, {10, 2}, {11, 1}, {12, 1}, {13, 2}, {14, 1}, {15, 1}}},
        ItemCase{"WholeName", [](FindFixture& t) { t.type("edtItemName", "Arvo Pretzels 10 oz"); },
                 {{10, 1}, {10, 2}}},
        ItemCase{"PartOfTheNameInAnyCase", [](FindFixture& t) { t.type("edtItemName", "pretzels 10"); },
                 {{10, 1}, {10, 2}}},
        ItemCase{"NameWithQuotes", [](FindFixture& t) { t.type("edtItemName", "Joe's \"Best\""); }, {{11, 1}}},
        ItemCase{"PercentSignIsLiteral", [](FindFixture& t) { t.type("edtItemName", "0% J"); }, {{12, 1}}},
        ItemCase{"UnderscoreIsLiteral", [](FindFixture& t) { t.type("edtItemName", "a_Z"); }, {{14, 1}}},
        ItemCase{"NoMatch", [](FindFixture& t) { t.type("edtItemName", "Pretzels 12"); }, {}},
        ItemCase{"Identifier", [](FindFixture& t) { t.type("edtItemID", "10"); }, {{10, 1}, {10, 2}}},
        ItemCase{"Facility", [](FindFixture& t) { t.choose("cbxFacilityName", "Harbour"); }, {{10, 2}, {13, 2}}},
        ItemCase{"Status", [](FindFixture& t) { t.choose("cbxStatus", "Dead"); }, {{15, 1}}},
        ItemCase{"DepartmentByName",
                 [](FindFixture& t) {
                     // Department "Drinks" is id 4, which holds items 12, 13, 14 and 15.
                     t.choose("cbxField", "Department Name");
                     t.choose("cbxFieldName", "Drinks");
                 },
                 {{12, 1}, {13, 2}, {14, 1}, {15, 1}}},
        ItemCase{"NameFacilityAndStatus",
                 [](FindFixture& t) {
                     // "juice" matches items 12 and 13; Harbour leaves 13, whose status 1 is
                     // Inactive.
                     t.type("edtItemName", "juice");
                     t.choose("cbxFacilityName", "Harbour");
                     t.choose("cbxStatus", "Inactive");
                 },
                 {{13, 2}}},
        ItemCase{"NameAndDepartment",
                 [](FindFixture& t) {
                     // "o" occurs in both "Arvo Pretzels 10 oz" rows and in "Joe's \"Best\" Nuts",
                     // the items of department 3.
                     t.type("edtItemName", "o");
                     t.choose("cbxField", "Department ID");
                     t.choose("cbxFieldID", "3");
                 },
                 {{10, 1}, {10, 2}, {11, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Record find --------------------------------------------------------------

struct VendorCase {
    const char* name;
    std::function<void(FindFixture&)> fill;
    std::vector<std::int64_t> found;
};
void PrintTo(const VendorCase& c, std::ostream* os) { *os << c.name; }

class VendorFind : public FindFixture, public ::testing::WithParamInterface<VendorCase> {};

TEST_P(VendorFind, FindsTheRecordsTheCriteriaDescribe) {
    TfrmArvoInventoryVendorFind w(&inv);
    window = &w;
    w.show();
    settle();
    tabThroughIdentifier("edtID");
    GetParam().fill(*this);
    search();
    std::vector<std::int64_t> found;
    if (auto* rows = w.results())
        for (int r = 0; r < rows->rowCount(); ++r) found.push_back(integerValue(rows->key(r)[0]));
    EXPECT_EQ(found, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, VendorFind,
    ::testing::Values(VendorCase{"Nothing", [](FindFixture&) {}, {1, 2, 3}},
                      VendorCase{"Identifier", [](FindFixture& t) { t.type("edtID", "2"); }, {2}},
                      VendorCase{"NameWithQuotes", [](FindFixture& t) { t.type("edtContains1", "\"prime\""); }, {1}},
                      VendorCase{"PercentSignIsLiteral", [](FindFixture& t) { t.type("edtContains1", "50%"); }, {2}},
                      VendorCase{"ContactWithApostrophe", [](FindFixture& t) { t.type("edtContains2", "o'n"); }, {1}},
                      VendorCase{"NameAndContact",
                                 [](FindFixture& t) {
                                     t.type("edtContains1", "snack");
                                     // "snack" matches vendors 2 and 3; contact "cy" keeps only 3.
                                     t.type("edtContains2", "cy");
                                 },
                                 {3}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
