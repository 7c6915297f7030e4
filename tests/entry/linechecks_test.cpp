// The rules of an entry's line, per kind: each rule with its words and the
// field it names, and the questions a line that passes still raises.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Inventory.h"
#include "config/CostingSystem.h"
#include "costing/Recalculate.h"
#include "entry/LineChecks.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/SuperItemList.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::costing;
using namespace arvo::entry;

namespace {

// Facilities 1 and 2. Item 100 at both (10 on hand at 2.00 at facility 1,
// none at 2), 110 scalable at 1 only, 200 inactive and 300 dead at 1; the
// case 400 (12 units), the can 401 and 402 (no Quantity Sold In) are the
// components of one super item at 1.
struct Store {
    test::TestEnv env;
    tInventory inv;
    // The ledger is declared after the inventory it is built on, so members initialise in that
    // order and the inventory exists before the ledger is constructed.
    LedgerService ledger{inv};

    Store() {
        // FIFO costing is set before any facility, item or entry is created, so the opening
        // receive below is costed under it.
        setCostingSystem(Costing::FIFO);
        // Facility 1 is named "Main" and facility 2 "North"; the transfer cases need both to
        // exist.
        for (int f : {1, 2}) {
            store::tInventoryFacility x;
            x.FacilityId = f;
            x.FacilityName = f == 1 ? "Main" : "North";
            inv.FacilityList->SaveFacility(f, x);
        }
        item(100, 1);
        item(100, 2);
        // FractionalItem marks 110 as scalable, so a fractional quantity of it raises no question.
        item(110, 1, [](auto& x) { x.FractionalItem = true; });
        // Status 1 (item 200) and status 2 (item 300) draw the same "dead or inactive" refusal in
        // the receive cases.
        item(200, 1, [](auto& x) { x.ItemStatus = 1; });
        item(300, 1, [](auto& x) { x.ItemStatus = 2; });
        // A SalesUnit of 0 on item 402 is what the between-items case reports as having no
        // Quantity Sold In.
        item(400, 1, [](auto& x) { x.SalesUnit = 12; });
        item(401, 1);
        item(402, 1, [](auto& x) { x.SalesUnit = 0; });
        // Each of 400, 401 and 402 is saved as a component of super item 1 at facility 1, the only
        // facility where they exist.
        for (double id : {400.0, 401.0, 402.0}) {
            store::tInventorySuperKids k{1, id, 1};
            inv.SuperItemList->SuperKidsList.SaveSuperKids(1, id, 1, k);
        }
        inv.SuperItemList->SaveSuperItem(1, {1, "Cola"});
        // Ten units of item 100 are received at facility 1 for a total of 20, which is 2.00 per
        // unit. The entry is committed so that later checks see 10 on hand. The transfer from
        // facility 1 and the range case depend on that stock.
        ReceiveLine r;
        r.ItemID = 100;
        r.Facility = 1;
        r.ReceiveQ = 10;
        r.TotalAmount = Money::parse("20");
        auto h = ledger.createEntry(EntryType::Receive, std::nullopt, makeTimestamp(2024, 1, 1));
        ledger.addLine(h.LedgerID, r);
        commitAndMark(ledger, h.LedgerID);
    }
    // Every item starts named "Item" with SalesUnit 1. The optional callback overrides fields
    // before the save, and an empty function is skipped.
    void item(double id, int facility, const std::function<void(store::tInventoryItem&)>& set = {}) {
        store::tInventoryItem x;
        x.ItemID = id;
        x.FacilityID = facility;
        x.ItemName = "Item";
        x.SalesUnit = 1;
        if (set) set(x);
        inv.ItemList->SaveItem(facility, x, id);
    }
};

// A null text means no cost was entered at all. That differs from "0", a cost of zero, which the
// question cases show is asked about.
std::optional<Money> cost(const char* text) {
    return text ? std::optional<Money>(Money::parse(text)) : std::nullopt;
}

// Wraps a line of any kind into the checker's input, with its optional cost per unit.
LineInput input(const LedgerLine& line, const char* c = nullptr) {
    LineInput in;
    in.line = line;
    in.cost = cost(c);
    return in;
}

// The total amount defaults to "0" and is always set. The cost, by contrast, is left empty for
// receive lines.
LineInput receive(double item, int facility, double q, const char* amount = "0") {
    ReceiveLine l;
    l.ItemID = item;
    l.Facility = facility;
    l.ReceiveQ = q;
    l.TotalAmount = Money::parse(amount);
    return input(l);
}
LineInput sales(double item, int facility, double q) {
    SalesLine l;
    l.ItemID = item;
    l.FacilityID = facility;
    l.SalesQty = q;
    return input(l);
}
LineInput adjust(double item, int facility, double q, const char* reason, const char* c = nullptr) {
    AdjustLine l;
    l.ItemID = item;
    l.Facility = facility;
    l.AdjustQ = q;
    l.Reason = reason;
    return input(l, c);
}
LineInput transfer(double item, int from, int to, double q, const char* c = nullptr) {
    TransferLine l;
    l.ItemID = item;
    l.FromFacility = from;
    l.ToFacility = to;
    l.TransferQty = q;
    return input(l, c);
}
// The counted quantity goes into the line's New.Qty.
LineInput physical(double item, int facility, double count, const char* c = nullptr) {
    PhysicalLine l;
    l.ItemID = item;
    l.FacilityID = facility;
    l.New.Qty = count;
    return input(l, c);
}
// Builds a conversion between two items at one facility; the rules require both to be components
// of the same super item.
LineInput between(double from, double to, int facility, double q, const char* c = nullptr) {
    SuperManualTransferLine l;
    l.FromItemID = from;
    l.ToItemID = to;
    l.FacilityID = facility;
    l.TransferQty = q;
    return input(l, c);
}

// The field is compared only when a message is given. Passing cases leave it at its Item default.
struct RuleCase {
    const char* name;
    std::function<LineInput()> input;
    const char* message;  // empty: the line passes
    LineField field = LineField::Item;
};
// Lets gtest print a failing parameter by its case name.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// The rules only read: one store serves every case of a suite.
template <class Case>
class OnOneStore : public ::testing::TestWithParam<Case> {
public:
    // Each instantiated suite builds one Store before its first case and frees it after its last.
    // The cases must therefore leave the store as they found it.
    static void SetUpTestSuite() { store = std::make_unique<Store>(); }
    static void TearDownTestSuite() { store.reset(); }
    static inline std::unique_ptr<Store> store;
};

class LineRules : public OnOneStore<RuleCase> {};

// The input lambda is called inside the test, so each case builds its own line against the shared
// store.
TEST_P(LineRules, RefuseWithTheirWordsAndField) {
    Store& s = *store;
    const auto& c = GetParam();
    auto checked = checkLine(s.ledger, s.inv, c.input());
    if (!*c.message) {
        // gtest evaluates the streamed message only when the expectation fails, so the fault is
        // dereferenced only when one is present.
        EXPECT_FALSE(checked.fault) << checked.fault->message;
        return;
    }
    ASSERT_TRUE(checked.fault);
    EXPECT_EQ(checked.fault->message, c.message);
    EXPECT_EQ(checked.fault->field, c.field);
}

using F = LineField;

// Dust: 1e-300 is below the 0.0001 floor, so the line is refused even though its amount is 10.
// Range: 10 on hand plus 99999999999999 gives 100000000000009, above 99999999999999.9999. Passes:
// 0.0001 is exactly the floor and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Receive, LineRules,
    ::testing::Values(
        RuleCase{"NoItem", [] { return receive(0, 1, 1); }, "Please enter Item ID", F::Item},
        RuleCase{"NoFacility", [] { return receive(100, 0, 1); }, "Please enter Facility ID", F::Facility},
        RuleCase{"NoQuantity", [] { return receive(100, 1, 0); }, "Please enter Receive Quantity", F::Quantity},
        RuleCase{"NegativeQuantity", [] { return receive(100, 1, -2); }, "Receive Quantity cannot be negative",
                 F::Quantity},
        RuleCase{"DustQuantityWouldLoseItsAmount", [] { return receive(100, 1, 1e-300, "10"); },
                 "Receive Quantity is smaller than 0.0001, the smallest quantity an entry takes", F::Quantity},
        RuleCase{"NegativeAmount", [] { return receive(100, 1, 1, "-5"); }, "Total Amount cannot be negative",
                 F::Amount},
        RuleCase{"ItemNotAtFacility", [] { return receive(110, 2, 1); }, "Item 110 does not exist at facility 2",
                 F::Facility},
        RuleCase{"Inactive", [] { return receive(200, 1, 1); }, "This item is dead or inactive", F::Status},
        RuleCase{"Dead", [] { return receive(300, 1, 1); }, "This item is dead or inactive", F::Status},
        RuleCase{"StockBeyondTheQuantityRange", [] { return receive(100, 1, 99999999999999.0); },
                 "Receive Quantity takes the quantity on hand of item 100 at facility 1 outside the range of a "
                 "quantity (-99999999999999.9999 to 99999999999999.9999)",
                 F::Quantity},
        RuleCase{"Passes", [] { return receive(100, 1, 0.0001, "1"); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Sales wording differs from receive wording ("an Item ID", "inactive or dead"). Selling 50 with
// only 10 on hand passes, so sales are not checked against stock.
INSTANTIATE_TEST_SUITE_P(
    Sales, LineRules,
    ::testing::Values(
        RuleCase{"NoItem", [] { return sales(0, 1, 1); }, "Please enter an Item ID", F::Item},
        RuleCase{"NoFacility", [] { return sales(100, 0, 1); }, "Please enter a Facility ID", F::Facility},
        RuleCase{"NoQuantity", [] { return sales(100, 1, 0); }, "Please enter a Sales Quantity", F::Quantity},
        RuleCase{"NegativeQuantity", [] { return sales(100, 1, -1); }, "Sales Quantity cannot be negative",
                 F::Quantity},
        RuleCase{"DustQuantity", [] { return sales(100, 1, 0.00009); },
                 "Sales Quantity is smaller than 0.0001, the smallest quantity an entry takes", F::Quantity},
        RuleCase{"Inactive", [] { return sales(200, 1, 1); }, "This item is inactive or dead", F::Status},
        RuleCase{"MoreThanOnHandPasses", [] { return sales(100, 1, 50); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Item 200 with quantity 0 gets the status message, so status is checked before quantity. A
// removal of -0.00001 is refused because its size is below 0.0001. The 31-character reason is one
// past the 30 allowed. A removal with cost -1 passes, because the cost is not checked when
// quantity goes out.
INSTANTIATE_TEST_SUITE_P(
    Adjust, LineRules,
    ::testing::Values(
        RuleCase{"NoItem", [] { return adjust(0, 1, 1, "Found"); }, "Must have a item and facility", F::Item},
        RuleCase{"NoFacility", [] { return adjust(100, 0, 1, "Found"); }, "Must have a item and facility",
                 F::Facility},
        RuleCase{"StatusBeforeQuantity", [] { return adjust(200, 1, 0, "Found"); }, "Item is inactive or dead.",
                 F::Status},
        RuleCase{"NoQuantity", [] { return adjust(100, 1, 0, "Found"); }, "Adjust Quantity cannot be 0", F::Quantity},
        RuleCase{"DustRemoval", [] { return adjust(100, 1, -0.00001, "Found"); },
                 "Adjust Quantity is smaller than 0.0001, the smallest quantity an entry takes", F::Quantity},
        RuleCase{"NoReason", [] { return adjust(100, 1, 1, ""); }, "Must have a reason", F::Reason},
        RuleCase{"ReasonTooLong", [] { return adjust(100, 1, 1, "A reason of thirty-one letters!"); },
                 "The reason is longer than its 30 characters", F::Reason},
        RuleCase{"NegativeCost", [] { return adjust(100, 1, 1, "Found", "-1"); }, "Cost Per Unit cannot be negative",
                 F::Cost},
        RuleCase{"RemovalIgnoresTheCost", [] { return adjust(100, 1, -1, "Broken", "-1"); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Item 110 exists only at facility 1, so sending it to 2 is refused on ToFacility. A missing item
// gives the same words on the Item field. Facility 2 holds none of item 100, so a transfer out of
// it needs a cost. Moving 4 of the 10 on hand at facility 1 needs none.
INSTANTIATE_TEST_SUITE_P(
    Transfer, LineRules,
    ::testing::Values(
        RuleCase{"NoItem", [] { return transfer(0, 1, 2, 1); }, "Not a valid from or to facility", F::Item},
        RuleCase{"NoDestination", [] { return transfer(110, 1, 2, 1); }, "Not a valid from or to facility",
                 F::ToFacility},
        RuleCase{"SameFacility", [] { return transfer(100, 1, 1, 1); }, "Can not transfer to same facility",
                 F::ToFacility},
        RuleCase{"NoQuantity", [] { return transfer(100, 1, 2, 0); }, "Transfer Quantity cannot be 0", F::Quantity},
        RuleCase{"NegativeQuantity", [] { return transfer(100, 1, 2, -1); }, "Transfer Quantity cannot be negative",
                 F::Quantity},
        RuleCase{"NegativeCost", [] { return transfer(100, 1, 2, 1, "-2"); }, "Cost Per Unit cannot be negative",
                 F::Cost},
        RuleCase{"NothingValuesTheMissingStock", [] { return transfer(100, 2, 1, 1); }, "Must enter a cost per unit",
                 F::Cost},
        RuleCase{"CostValuesTheMissingStock", [] { return transfer(100, 2, 1, 1, "3"); }, ""},
        RuleCase{"FromStock", [] { return transfer(100, 1, 2, 4); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A negative count and a negative cost share one message and differ only in the field. A count of
// 0 passes, but a positive count below 0.0001 is refused.
INSTANTIATE_TEST_SUITE_P(
    Physical, LineRules,
    ::testing::Values(
        RuleCase{"NoItem", [] { return physical(0, 1, 1); }, "Must have a item and facility", F::Item},
        RuleCase{"Inactive", [] { return physical(200, 1, 1); }, "Item is inactive or dead.", F::Status},
        RuleCase{"NegativeCount", [] { return physical(100, 1, -1); }, "The count and the cost cannot be negative",
                 F::Quantity},
        RuleCase{"NegativeCost", [] { return physical(100, 1, 12, "-1"); }, "The count and the cost cannot be negative",
                 F::Cost},
        RuleCase{"DustCount", [] { return physical(100, 1, 1e-9); },
                 "Physical Count is smaller than 0.0001, the smallest quantity an entry takes", F::Quantity},
        RuleCase{"NothingCounted", [] { return physical(100, 1, 0); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With no from item the words still say "Not a valid Facility" but point at the Item field. Item
// 100 is not a component and cannot be a target. Item 400 has no stock, so a conversion from it
// needs a cost. Item 402's SalesUnit of 0 stops a conversion even when a cost is given.
INSTANTIATE_TEST_SUITE_P(
    BetweenItems, LineRules,
    ::testing::Values(
        RuleCase{"NoItem", [] { return between(0, 401, 1, 1); }, "Not a valid Facility", F::Item},
        RuleCase{"NotAtFacility", [] { return between(400, 401, 2, 1); }, "Not a valid Facility", F::Facility},
        RuleCase{"NotOfTheSameSuperItem", [] { return between(400, 100, 1, 1); }, "Not a valid To Item", F::ToItem},
        RuleCase{"ToItself", [] { return between(400, 400, 1, 1); }, "Not a valid To Item", F::ToItem},
        RuleCase{"NoQuantity", [] { return between(400, 401, 1, 0); }, "Transfer Quantity cannot be 0", F::Quantity},
        RuleCase{"NothingValuesTheMissingStock", [] { return between(400, 401, 1, 1); }, "Must enter a cost per unit",
                 F::Cost},
        RuleCase{"NoQuantitySoldIn", [] { return between(400, 402, 1, 1, "5"); },
                 "Item 402 has no Quantity Sold In, so it cannot be converted", F::ToItem},
        RuleCase{"Passes", [] { return between(400, 401, 1, 1, "12"); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Question texts are expected in exactly this order; an empty list means none are asked.
struct QuestionCase {
    const char* name;
    std::function<LineInput()> input;
    std::vector<std::string> questions;
};
void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class LineQuestions : public OnOneStore<QuestionCase> {};

TEST_P(LineQuestions, AreAskedOfALineThatPasses) {
    Store& s = *store;
    const auto& c = GetParam();
    auto checked = checkLine(s.ledger, s.inv, c.input());
    // The assertion stops the case before questions are compared if the line was refused.
    ASSERT_FALSE(checked.fault) << checked.fault->message;
    std::vector<std::string> asked;
    for (const auto& q : checked.questions) asked.push_back(q.text);
    EXPECT_EQ(asked, c.questions);
}

// Item 100 is not scalable, so 1.5 or 2.25 units raise a question, while scalable 110 at 1.5 does
// not. The receive's default zero Total Amount raises no question. On an adjustment the zero-cost
// question comes before the fraction question. A removal at zero cost is not asked about, matching
// the rule that removals ignore their cost.
INSTANTIATE_TEST_SUITE_P(
    Entry, LineQuestions,
    ::testing::Values(
        QuestionCase{"FractionOfAnItemNotScalable", [] { return receive(100, 1, 1.5); },
                     {"Item 100 is not scalable: post 1.5 units?"}},
        QuestionCase{"FractionOfAScalableItem", [] { return sales(110, 1, 1.5); }, {}},
        QuestionCase{"WholeUnits", [] { return transfer(100, 1, 2, 2); }, {}},
        QuestionCase{"CountedFraction", [] { return physical(100, 1, 2.25); },
                     {"Item 100 is not scalable: post 2.25 units?"}},
        QuestionCase{"ZeroCostThenFraction", [] { return adjust(100, 1, 0.5, "Found", "0"); },
                     {"Cost Per Unit = 0, continue?", "Item 100 is not scalable: post 0.5 units?"}},
        QuestionCase{"ZeroCostOfARemovalIsNotAsked", [] { return adjust(100, 1, -1, "Broken", "0"); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
