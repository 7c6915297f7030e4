// What the entry windows need of the core: an entry's lines while they are
// being edited, the previews of a line, the lookups of the item panels, and
// the two writes (posting a new entry, re-dating an existing one).
//
// A window keeps the lines of a new entry in an EntryDraft, in memory, until
// OK: postDraft() then creates the ledger header, adds the lines and commits
// them with the recalculation marker in one transaction, so a cancelled
// window, a failed posting or a crash leaves no trace of the entry. In view
// mode the window only re-dates: redateEntry() sets the new time and, when
// that moves the entry among the others, raises the stored marker in the
// same transaction.
//
// Previews are what the windows show while a line is edited; the commit
// writes each line's exact Old/New values from the item itself.
//
// Errors: whatever the ledger service throws (PostingError, db::Error,
// MoneyError, store::FieldSizeError); nothing is kept of a failed write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "costing/Ledger.h"
#include "costing/LedgerTypes.h"
#include "platform/DateTime.h"
#include "store/ItemState.h"

namespace arvo {
class tInventory;
}

namespace arvo::entry {

using costing::EntryType;
using costing::LedgerLine;
using costing::ValueSet;

// The lines of one entry, in the order they were added. Two lines are the
// same line when they are for the same item and facility (transfers: item,
// source and destination; super transfers: from item, to item, facility).
class EntryDraft {
public:
    explicit EntryDraft(EntryType type) : type_(type) {}

    EntryType type() const { return type_; }
    const std::vector<LedgerLine>& lines() const { return lines_; }
    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    const LedgerLine& at(size_t i) const { return lines_.at(i); }

    // The index of the line that is the same line as `probe`.
    std::optional<size_t> find(const LedgerLine& probe) const;
    // Replaces the same line or appends; returns its index and whether it was appended.
    std::pair<size_t, bool> put(const LedgerLine& line);
    void remove(size_t index);
    void clear() { lines_.clear(); index_.clear(); }
    // Fills the draft from stored lines (view mode).
    void assign(std::vector<LedgerLine> lines);

private:
    EntryType type_;
    std::vector<LedgerLine> lines_;
    std::vector<std::string> index_;  // identity of each line, same order
};

// The identity of a line as put() compares it.
std::string lineIdentity(const LedgerLine& line);

struct PostedEntry {
    std::int64_t ledgerId = 0;
    Timestamp dateTime = 0;  // as stored (moved on by whole seconds when taken)
    costing::CommitResult result;
};

// Creates the entry at `at`, adds the lines and commits them, raising the
// recalculation marker when the entry is back-dated; one transaction.
PostedEntry postDraft(costing::LedgerService& ledger, const EntryDraft& draft, Timestamp at,
                      const costing::CommitOptions& options = {});

struct Redated {
    Timestamp oldTime = 0, newTime = 0;
    std::int64_t oldPosition = 0, newPosition = 0;
    bool moved() const { return oldPosition != newPosition; }
};

// Sets the entry's DateTime (view mode's only change); raises the marker
// when its position in the ledger changed. One transaction.
Redated redateEntry(costing::LedgerService& ledger, std::int64_t ledgerId, Timestamp at);

// ---- Lookups for the item panels

struct FacilityChoice {
    int id = 0;
    std::string name;
};
// The facilities at which the item exists, by identifier, with their names.
std::vector<FacilityChoice> facilitiesOfItem(costing::LedgerService& ledger, double item);
// Every facility, by identifier.
std::vector<FacilityChoice> allFacilities(costing::LedgerService& ledger);

struct ItemInfo {
    std::string name;
    std::string mfgId;  // MfgsID
    store::ItemState status = store::ItemState::Active;
    double salesUnit = 0;
    Money price1;       // Price1: a sale's amount per unit
    Money defaultCost;  // DefaultCost: a receipt's cost per unit while the item has none
    ValueSet values;    // the item's quantity and valuations now
};
std::optional<ItemInfo> itemInfo(costing::LedgerService& ledger, int facility, double item);
// The other components of the super item the item belongs to at the
// facility (the items a transfer between items can go to), by identifier.
std::vector<double> otherKids(tInventory& inventory, double item, int facility);

// ---- Previews (quantities and money as the windows show them)

// Receiving r units for a total of A on an item that has `old`.
ValueSet previewReceive(const ValueSet& old, double r, Money A);
// Removing q units (a sale, or a negative adjustment with q = |quantity|)
// from the item's layers at the facility.
ValueSet previewRemoval(costing::LedgerService& ledger, int facility, double item, const ValueSet& old, double q);
// Adding q units at `cost` (nullopt: each method's own cost per unit).
ValueSet previewAddition(const ValueSet& old, double q, std::optional<Money> cost);

// The cost per unit and total of a value set under the program's costing system.
Money shownCost(const ValueSet& v);
Money shownTotal(const ValueSet& v);

}  // namespace arvo::entry
