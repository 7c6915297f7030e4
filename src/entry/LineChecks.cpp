/*
 * Checks one entered ledger line before a window or importer takes it. checkLine picks the rule
 * function for the line's entry type and gives it a fresh Rules object, which holds the ledger's
 * posting context, the inventory, the input and the kind's quantity label used in messages. Each
 * rule function returns the first fault it meets. On success it writes the completed line, with
 * CostPer and the Old values filled in, into out.line, and may append Yes/No questions. A fault
 * discards any questions gathered, so a caller sees either a fault or questions, never both.
 */
#include "entry/LineChecks.h"

#include <cmath>

#include "app/Inventory.h"
#include "costing/CostingMath.h"
#include "costing/Ledger.h"
#include "costing/LineRefusals.h"
#include "platform/Database.h"
#include "store/Catalogue.h"
#include "store/ItemState.h"
#include "store/SuperItemList.h"

namespace arvo::entry {

using namespace arvo::costing;

namespace {

// Any state other than Active counts, so both inactive and dead items are refused.
bool inactive(const PostingItem& x) { return store::itemState(x.ItemStatus) != store::ItemState::Active; }

// Quoted in the range fault's text; it spells out kMaxQuantity.
const char* kQuantityRange = "(-99999999999999.9999 to 99999999999999.9999)";

// Rules a line of every kind shares; each returns the fault or nothing.
class Rules {
public:
    // Keeps references only: the ledger, inventory and input must outlive the Rules object, and
    // quantityName must stay valid for every message built from it.
    Rules(LedgerService& ledger, tInventory& inventory, const LineInput& in, const char* quantityName)
        : p_(ledger.posting()), inventory_(inventory), in_(in), name_(quantityName) {}

    PostingContext& posting() { return p_; }
    tInventory& inventory() { return inventory_; }

    static LineFault fault(std::string message, LineField field) { return {std::move(message), field}; }

    // Zero (with the kind's own words), a sign where none is taken, and a
    // magnitude no entry field shows.
    std::optional<LineFault> quantity(double q, const char* zeroMessage, bool signedQuantity) const {
        // The checks run in order: zero, then sign, then size. Example: a sale of -3 is not zero
        // but is negative while unsigned, so it gets "Sales Quantity cannot be negative".
        if (q == 0) return fault(zeroMessage, LineField::Quantity);
        if (q < 0 && !signedQuantity) return fault(std::string(name_) + " cannot be negative", LineField::Quantity);
        return smallest(q);
    }
    std::optional<LineFault> smallest(double q) const {
        // Zero passes here because callers handle it themselves, as a zero fault or as an allowed
        // count. Example: 0.00005 is below 0.0001 and is refused.
        if (q != 0 && std::fabs(q) < kSmallestQuantity)
            return fault(std::string(name_) + " is smaller than 0.0001, the smallest quantity an entry takes",
                         LineField::Quantity);
        return std::nullopt;
    }
    std::optional<LineFault> negativeCost(const std::optional<Money>& cost) const {
        // Money() is zero. No cost (nullopt, the current cost) always passes.
        if (cost && *cost < Money()) return fault("Cost Per Unit cannot be negative", LineField::Cost);
        return std::nullopt;
    }
    // The item's quantity on hand after the line stays a quantity.
    std::optional<LineFault> inRange(const PostingItem& x, double newQty) const {
        // isfinite also rejects an infinite or NaN sum. Example: on hand 99999999999999 plus a
        // receipt of 1 gives 1e14, which is above kMaxQuantity and is refused.
        if (std::isfinite(newQty) && std::fabs(newQty) <= kMaxQuantity) return std::nullopt;
        return fault(std::string(name_) + " takes the quantity on hand of item " + itemIdText(x.ItemID) +
                         " at facility " + std::to_string(x.FacilityID) + " outside the range of a quantity " +
                         kQuantityRange,
                     LineField::Quantity);
    }

    // The line's item at its facility, which must be there and neither
    // inactive nor dead (`inactiveMessage`: the kind's words for that).
    std::optional<LineFault> present(std::optional<PostingItem>& x, double item, int facility,
                                     const char* inactiveMessage) {
        x = p_.GetItem(facility, item);
        // A missing item faults on the Facility field. An item that is there but not active faults
        // on Status, and x stays filled.
        if (!x) return fault(refusal::notAtFacility(item, facility), LineField::Facility);
        if (inactive(*x)) return fault(inactiveMessage, LineField::Status);
        return std::nullopt;
    }

    // Old values the front end already shows take precedence over the item's stored values.
    ValueSet oldOf(const PostingItem& x) const { return in_.old.value_or(x.values()); }

    void zeroCostQuestion(CheckedLine& out, const std::optional<Money>& cost, MsgType type) const {
        // Only an explicitly entered zero asks. No cost means the current cost, and that raises no
        // question.
        if (cost && *cost == Money())
            out.questions.push_back({LineQuestion::Kind::ZeroCost, "Cost Per Unit = 0, continue?", type, LineField::Cost});
    }
    void fractionQuestion(CheckedLine& out, double item, int facility, double q) {
        // Whole quantities and scalable items ask nothing; 2.5 units of an item whose
        // FractionalItem is 0 asks.
        if (q == std::trunc(q) || scalable(item, facility)) return;
        out.questions.push_back({LineQuestion::Kind::Fraction,
                                 "Item " + itemIdText(item) + " is not scalable: post " + store::numberText(q) + " units?",
                                 MsgType::Warning, LineField::Quantity});
    }

private:
    bool scalable(double item, int facility) {
        // A missing row or a null flag reads as 0, meaning not scalable.
        auto st = p_.database().prepare(
            "SELECT COALESCE(FractionalItem, 0) FROM tInventoryItemList WHERE ItemID = ?1 AND FacilityID = ?2");
        st.bindAll(item, facility);
        return st.step() && st.getInt(0) != 0;
    }

    PostingContext& p_;
    tInventory& inventory_;
    const LineInput& in_;
    const char* name_;
};

std::optional<LineFault> receive(Rules& r, const LineInput& in, CheckedLine& out) {
    ReceiveLine l = std::get<ReceiveLine>(in.line);
    if (l.ItemID == 0) return r.fault("Please enter Item ID", LineField::Item);
    if (l.Facility == 0) return r.fault("Please enter Facility ID", LineField::Facility);
    if (l.ReceiveQ < 0) return r.fault(refusal::kNegativeReceipt, LineField::Quantity);
    // Only a purchase order receipt of exactly 0 skips the quantity rules. Any other 0 gets
    // "Please enter Receive Quantity". Negatives were already refused above with the shared
    // refusal words.
    if (!(in.purchaseOrder && l.ReceiveQ == 0))
        if (auto f = r.quantity(l.ReceiveQ, "Please enter Receive Quantity", false)) return f;
    // The total cost field takes no sign either.
    if (l.TotalAmount < Money()) return r.fault("Total Amount cannot be negative", LineField::Amount);
    std::optional<PostingItem> x;
    if (auto f = r.present(x, l.ItemID, l.Facility, "This item is dead or inactive")) return f;
    l.Old = r.oldOf(*x);
    // The quantity on hand after a receipt is the old quantity plus the quantity received.
    if (auto f = r.inRange(*x, l.Old.Qty + l.ReceiveQ)) return f;
    r.fractionQuestion(out, l.ItemID, l.Facility, l.ReceiveQ);
    out.line = l;
    return std::nullopt;
}

std::optional<LineFault> sales(Rules& r, const LineInput& in, CheckedLine& out) {
    SalesLine l = std::get<SalesLine>(in.line);
    if (l.ItemID == 0) return r.fault("Please enter an Item ID", LineField::Item);
    if (l.FacilityID == 0) return r.fault("Please enter a Facility ID", LineField::Facility);
    // The field takes no sign: a return is a receipt or an adjustment.
    if (auto f = r.quantity(l.SalesQty, "Please enter a Sales Quantity", false)) return f;
    std::optional<PostingItem> x;
    if (auto f = r.present(x, l.ItemID, l.FacilityID, "This item is inactive or dead")) return f;
    l.Old = r.oldOf(*x);
    // A sale may take the quantity on hand below zero; only the range of a quantity is checked.
    if (auto f = r.inRange(*x, l.Old.Qty - l.SalesQty)) return f;
    r.fractionQuestion(out, l.ItemID, l.FacilityID, l.SalesQty);
    out.line = l;
    return std::nullopt;
}

std::optional<LineFault> adjust(Rules& r, const LineInput& in, CheckedLine& out) {
    AdjustLine l = std::get<AdjustLine>(in.line);
    if (l.ItemID == 0) return r.fault("Must have a item and facility", LineField::Item);
    if (l.Facility == 0) return r.fault("Must have a item and facility", LineField::Facility);
    std::optional<PostingItem> x;
    // Unlike receipts and sales, the item's presence and status are checked before the quantity.
    if (auto f = r.present(x, l.ItemID, l.Facility, "Item is inactive or dead.")) return f;
    if (auto f = r.quantity(l.AdjustQ, "Adjust Quantity cannot be 0", true)) return f;
    if (l.Reason.empty()) return r.fault("Must have a reason", LineField::Reason);
    // Length is measured by store::textLength, so the limit of 30 is its count, not the byte size.
    if (store::textLength(l.Reason) > 30) return r.fault("The reason is longer than its 30 characters", LineField::Reason);
    // The cost is entered only for an addition; a removal is valued from the layers.
    const auto cost = l.AdjustQ > 0 ? in.cost : std::nullopt;
    if (auto f = r.negativeCost(cost)) return f;
    l.CostPer = cost.value_or(currentCostMarker());
    l.Old = r.oldOf(*x);
    if (auto f = r.inRange(*x, l.Old.Qty + l.AdjustQ)) return f;
    // An adjustment's zero-cost question carries MsgType::Error, while a count's carries Warning.
    r.zeroCostQuestion(out, cost, MsgType::Error);
    r.fractionQuestion(out, l.ItemID, l.Facility, l.AdjustQ);
    out.line = l;
    return std::nullopt;
}

std::optional<LineFault> transfer(Rules& r, const LineInput& in, CheckedLine& out) {
    TransferLine l = std::get<TransferLine>(in.line);
    const char* invalid = "Not a valid from or to facility";
    if (l.ItemID == 0) return r.fault(invalid, LineField::Item);
    // Both facilities must hold the item before the same-facility check runs, so an unknown
    // facility is reported first.
    auto from = r.posting().GetItem(l.FromFacility, l.ItemID);
    if (!from) return r.fault(invalid, LineField::Facility);
    auto to = r.posting().GetItem(l.ToFacility, l.ItemID);
    if (!to) return r.fault(invalid, LineField::ToFacility);
    if (l.FromFacility == l.ToFacility) return r.fault(refusal::kSameFacility, LineField::ToFacility);
    if (auto f = r.quantity(l.TransferQty, "Transfer Quantity cannot be 0", false)) return f;
    if (auto f = r.negativeCost(in.cost)) return f;
    // No cost stands for the source's current cost per unit; it must value
    // what the source cannot cover.
    l.CostPer = in.cost.value_or(currentCostMarker());
    l.FromOld = r.oldOf(*from);
    l.ToOld = to->values();
    const Money effective = in.cost.value_or(from->costPerUnit(r.posting().costing()));
    // Example: the source has 5 units and 8 are transferred, with no cost entered and a current
    // cost of 0. The effective cost is 0, so the line is refused. With 10 on hand, the same line
    // passes.
    if ((l.FromOld.Qty <= 0 || l.FromOld.Qty < l.TransferQty) && effective == Money())
        return r.fault("Must enter a cost per unit", LineField::Cost);
    // The status checks come after the cost check, so a zero-cost shortfall is reported ahead of
    // an inactive item.
    if (inactive(*from)) return r.fault("The from Item is inactive or dead", LineField::Status);
    if (inactive(*to)) return r.fault("The to Item is inactive or dead", LineField::Status);
    if (auto f = r.inRange(*from, l.FromOld.Qty - l.TransferQty)) return f;
    if (auto f = r.inRange(*to, l.ToOld.Qty + l.TransferQty)) return f;
    // The scalable flag is read at the source facility.
    r.fractionQuestion(out, l.ItemID, l.FromFacility, l.TransferQty);
    out.line = l;
    return std::nullopt;
}

std::optional<LineFault> physical(Rules& r, const LineInput& in, CheckedLine& out) {
    PhysicalLine l = std::get<PhysicalLine>(in.line);
    if (l.ItemID == 0) return r.fault("Must have a item and facility", LineField::Item);
    if (l.FacilityID == 0) return r.fault("Must have a item and facility", LineField::Facility);
    std::optional<PostingItem> x;
    if (auto f = r.present(x, l.ItemID, l.FacilityID, "Item is inactive or dead.")) return f;
    const double count = l.New.Qty;
    // The cost field is editable only while the count is above 0.
    const auto cost = count > 0 ? in.cost : std::nullopt;
    if (count < 0) return r.fault("The count and the cost cannot be negative", LineField::Quantity);
    // in.cost, not cost, is tested, so a negative entered cost is refused even for a count of 0.
    if (in.cost && *in.cost < Money()) return r.fault("The count and the cost cannot be negative", LineField::Cost);
    // Only the size rule applies, so a count of 0 is a valid line.
    if (auto f = r.smallest(count)) return f;
    l.CostPer = cost.value_or(currentCostMarker());
    l.Old = r.oldOf(*x);
    // New is rebuilt to hold the count alone; its valuations are left to the previews.
    l.New = ValueSet();
    l.New.Qty = count;
    r.zeroCostQuestion(out, cost, MsgType::Warning);
    r.fractionQuestion(out, l.ItemID, l.FacilityID, count);
    out.line = l;
    return std::nullopt;
}

std::optional<LineFault> superTransfer(Rules& r, const LineInput& in, CheckedLine& out) {
    SuperManualTransferLine l = std::get<SuperManualTransferLine>(in.line);
    const char* invalidFacility = "Not a valid Facility";
    if (l.FromItemID == 0) return r.fault(invalidFacility, LineField::Item);
    auto from = r.posting().GetItem(l.FacilityID, l.FromItemID);
    if (!from) return r.fault(invalidFacility, LineField::Facility);
    auto to = r.posting().GetItem(l.FacilityID, l.ToItemID);
    // Stock moves only between the components of one super item.
    auto& kids = r.inventory().SuperItemList->SuperKidsList;
    auto superOfFrom = kids.SuperItemOf(l.FromItemID, l.FacilityID);
    // A source with no super item, a missing destination, the same item, or a destination under
    // another super item all give the same fault.
    if (!to || l.ToItemID == l.FromItemID || !superOfFrom || kids.SuperItemOf(l.ToItemID, l.FacilityID) != superOfFrom)
        return r.fault(refusal::kNotAValidToItem, LineField::ToItem);
    if (auto f = r.quantity(l.TransferQty, "Transfer Quantity cannot be 0", false)) return f;
    if (auto f = r.negativeCost(in.cost)) return f;
    l.CostPer = in.cost.value_or(currentCostMarker());
    l.FromOld = r.oldOf(*from);
    l.ToOld = to->values();
    const Money effective = in.cost.value_or(from->costPerUnit(r.posting().costing()));
    // Only a source with nothing on hand needs a nonzero cost here; a shortfall below the quantity
    // transferred does not.
    if (!(l.FromOld.Qty > 0) && effective == Money()) return r.fault("Must enter a cost per unit", LineField::Cost);
    if (inactive(*from) || inactive(*to)) return r.fault("This item is inactive or dead", LineField::Status);
    // A SalesUnit above 0 on both items keeps the conversion below from dividing by zero or a
    // negative.
    for (const auto* x : {&*from, &*to})
        if (!(x->SalesUnit > 0)) return r.fault(refusal::notConvertible(x->ItemID), LineField::ToItem);
    if (auto f = r.inRange(*from, l.FromOld.Qty - l.TransferQty)) return f;
    // The destination gains units converted by the ratio of SalesUnits. Example: 4 units from
    // SalesUnit 12 to SalesUnit 6 adds 8.
    if (auto f = r.inRange(*to, l.ToOld.Qty + l.TransferQty * from->SalesUnit / to->SalesUnit)) return f;
    r.fractionQuestion(out, l.FromItemID, l.FacilityID, l.TransferQty);
    out.line = l;
    return std::nullopt;
}

}  // namespace

// Each branch tests which quantity member the line's type has; a physical line has none of them
// and falls through to its count in New.Qty.
double enteredQuantity(const LedgerLine& line) {
    return std::visit(
        [](const auto& l) -> double {
            if constexpr (requires { l.ReceiveQ; })
                return l.ReceiveQ;
            else if constexpr (requires { l.SalesQty; })
                return l.SalesQty;
            else if constexpr (requires { l.AdjustQ; })
                return l.AdjustQ;
            else if constexpr (requires { l.TransferQty; })
                return l.TransferQty;
            else
                return l.New.Qty;  // a count
        },
        line);
}

CheckedLine checkLine(LedgerService& ledger, tInventory& inventory, const LineInput& input) {
    CheckedLine out;
    out.line = input.line;
    // Each kind gets its own Rules object carrying its label; the rule function's result becomes
    // out.fault.
    auto run = [&](const char* quantityName, auto rules) {
        Rules r(ledger, inventory, input, quantityName);
        out.fault = rules(r, input, out);
    };
    switch (entryTypeOf(input.line)) {
    case EntryType::Receive: run("Receive Quantity", receive); break;
    case EntryType::Sales: run("Sales Quantity", sales); break;
    case EntryType::Adjust: run("Adjust Quantity", adjust); break;
    case EntryType::Transfer: run("Transfer Quantity", transfer); break;
    case EntryType::Physical: run("Physical Count", physical); break;
    case EntryType::SuperManualTransfer: run("Transfer Quantity", superTransfer); break;
    }
    // Questions are kept only when the line is accepted.
    if (out.fault) out.questions.clear();
    return out;
}

}  // namespace arvo::entry
