// The rules of one ledger line of each kind of entry, for every front end
// that makes lines: the entry windows' Add, `arvoinv post`, the imports.
// A line that one front end refuses, every other refuses in the same words.
//
// The rules run in the windows' order: the item and facility, the quantity
// (zero, sign, nothing below 0.0001), the other inputs, the item's status,
// and finally that the quantity on hand stays within the range of a
// quantity. The first rule that fails is the answer, with the field at
// fault (a window puts the focus there). A line that passes may still
// raise questions that a person answers before it is taken: a cost per
// unit of 0, a fraction of a unit of an item that is not scalable.
//
// The ledger service refuses some of these lines again for its own safety
// (costing/LineRefusals.h holds the words both use).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "costing/LedgerTypes.h"
#include "platform/Frontend.h"

namespace arvo {
class tInventory;
}
namespace arvo::costing {
class LedgerService;
}

namespace arvo::entry {

// The quantities the entry fields take: up to 99999999999999.9999 in
// magnitude (the range the text files take too), and nothing smaller than
// 0.0001 but zero: below it a line would move no unit of stock while its
// amount vanished.
inline constexpr double kMaxQuantity = 99999999999999.9999;
inline constexpr double kSmallestQuantity = 0.0001;

// The input a rule is about.
enum class LineField { Item, Facility, ToFacility, ToItem, Quantity, Amount, Reason, Cost, Status };

struct LineFault {
    std::string message;
    LineField field = LineField::Item;
};

struct LineQuestion {
    enum class Kind { ZeroCost, Fraction };
    Kind kind;
    std::string text;  // asked with Yes and No
    MsgType type = MsgType::Warning;
    LineField field = LineField::Quantity;
};

struct LineInput {
    // The fields entered. Old and New sets and CostPer are not read.
    costing::LedgerLine line;
    // The cost per unit entered (adjust additions, counts above 0,
    // transfers); none stands for the item's current cost.
    std::optional<Money> cost;
    // The Old values of the line's item (a transfer's source) as the front
    // end shows them; by default the item's stored values.
    std::optional<costing::ValueSet> old;
    // A purchase order receipt may keep a line of quantity 0.
    bool purchaseOrder = false;
};

struct CheckedLine {
    std::optional<LineFault> fault;
    // When there is no fault: the questions to ask, in order, before the
    // line is taken (any No leaves it out).
    std::vector<LineQuestion> questions;
    // The line to add: CostPer from the cost entered (or the current-cost
    // marker), Old sets from the items. New sets are left to the previews.
    costing::LedgerLine line;
};

CheckedLine checkLine(costing::LedgerService& ledger, tInventory& inventory, const LineInput& input);

// The quantity a line moves, as the person entered it (a count for a
// physical line).
double enteredQuantity(const costing::LedgerLine& line);

}  // namespace arvo::entry
