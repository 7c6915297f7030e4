/*
 * Keeps the inventory ledger: entry headers in tInventoryLedger, and lines in the detail table of
 * each entry's kind, with the line kind (LineKind, Layout) supplying the table, key column and
 * fields. Reads and writes go through one database; statements used again and again are kept in
 * statements_, and the per-layout UPDATEs in updates_ point into that cache. ensureTables must run
 * before a table is touched, and forgetTables must run after a rollback so that everything is
 * checked and prepared again. commit posts one entry inside one transaction: EntryPosting takes
 * the lines, validates them, posts each one through PostingContext, writes its Old/New values
 * back, then runs replenishment; snapshots are rolled and the totals stored before the commit.
 */
#include "costing/Ledger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>

#include "costing/InventoryTotals.h"
#include "costing/LedgerRows.h"
#include "costing/LineKinds.h"
#include "costing/LineRefusals.h"
#include "platform/Frontend.h"
#include "store/Catalogue.h"

namespace arvo::costing {

namespace {

using rows::Row;

// Merges several lambdas into one visitor, so std::visit picks a handler for each line type by
// overload resolution.
template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

using kinds::itemsOf;
using kinds::LineKind;

const LineKind& kindOf(EntryType t) { return kinds::lineKind(t); }

// Bound for a NULL DateTime or EntryDateTime in position(), so a blank time compares below every
// stored one.
constexpr std::int64_t kMinKey = std::numeric_limits<std::int64_t>::min();

// Every field of a line except LedgerID and its key.
Row lineFields(const LedgerLine& line) {
    // Builds the field row from the layout of the line's kind. Each text field is checked against
    // its column's size in that kind's table while the row is built.
    return std::visit(
        [](const auto& l) {
            using L = std::decay_t<decltype(l)>;
            return kinds::lineFields(l, [](const char* field, const std::string& value) {
                store::checkTextSize(store::table(kinds::Layout<L>::table), field, value);
            });
        },
        line);
}

LedgerLine readLine(EntryType type, const rows::Columns& c) {
    // Dispatches on the entry type to the matching line struct and reads it from the current row
    // through the column map.
    return kinds::withLineType<LedgerLine>(type, [&]<class L>(std::type_identity<L>) -> LedgerLine {
        return kinds::readLine<L>(c);
    });
}

void setLedgerId(LedgerLine& line, std::int64_t id) {
    std::visit([&](auto& l) { l.LedgerID = id; }, line);
}

std::int64_t ledgerIdOf(const LedgerLine& line) {
    return std::visit([](const auto& l) { return l.LedgerID; }, line);
}

// The column order must match every SELECT that feeds it: LedgerID, EntryType, Descriptor,
// EntryDateTime, DateTime. The two times may be NULL.
LedgerHeader readHeader(const db::Statement& st) {
    LedgerHeader h;
    h.LedgerID = st.getInt(0);
    h.Type = static_cast<EntryType>(st.getInt(1));
    h.Descriptor = st.getText(2);
    h.EntryDateTime = st.getOptInt(3);
    h.DateTime = st.getOptInt(4);
    return h;
}

// Names a refused line in messages by lineKey: its PhysicalID for a physical count, its LineNumber
// otherwise.
std::string lineLabel(const LedgerLine& line) {
    return "line " + std::to_string(lineKey(line));
}

}  // namespace

// ---- LedgerTypes helpers

const char* defaultDescriptor(EntryType type) { return kindOf(type).descriptor; }
const char* detailTableName(EntryType type) { return kindOf(type).table; }
// Accepts only the stored type values 1 through 6.
bool isEntryType(int value) { return value >= 1 && value <= 6; }

EntryType entryTypeOf(const LedgerLine& line) {
    return std::visit(overloaded{
                          [](const TransferLine&) { return EntryType::Transfer; },
                          [](const ReceiveLine&) { return EntryType::Receive; },
                          [](const AdjustLine&) { return EntryType::Adjust; },
                          [](const SalesLine&) { return EntryType::Sales; },
                          [](const PhysicalLine&) { return EntryType::Physical; },
                          [](const SuperManualTransferLine&) { return EntryType::SuperManualTransfer; },
                      },
                      line);
}

// The value matched against the kind's key column in updates, deletes and writeValues: PhysicalID
// for physical lines, LineNumber for every other kind.
std::int64_t lineKey(const LedgerLine& line) {
    return std::visit(overloaded{
                          [](const PhysicalLine& l) { return l.PhysicalID; },
                          [](const auto& l) { return l.LineNumber; },
                      },
                      line);
}

// `redated` picks the wording for an entry whose time was moved; otherwise the wording is for one
// inserted before the latest entry.
const char* recalculateQuestion(EntryType type, bool redated) {
    switch (type) {
    case EntryType::Receive:
        return redated ? "Receive moved in relation to other transactions, recalculate Inventory now?"
                       : "Receive inserted before the last transaction, recalculate Inventory now?";
    case EntryType::Sales:
        return redated ? "Sale moved in relation to other transactions, recalculate Inventory now?"
                       : "Sale inserted before the last transaction, recalculate Inventory now?";
    case EntryType::Adjust:
        return redated ? "Adjust moved in relation to other transactions, recalculate Inventory now?"
                       : "Adjust inserted before the last transaction, recalculate Inventory now?";
    case EntryType::Transfer:
        return redated ? "Transfer moved in relation to other transactions, recalculate Inventory now?"
                       : "Transfer inserted before the last transaction, recalculate Inventory now?";
    case EntryType::SuperManualTransfer:
        return redated ? "Super Manual Transfer moved in relation to other transactions, recalculate Inventory now?"
                       : "Transfer inserted before the last transaction, recalculate Inventory now?";
    case EntryType::Physical:
        return redated ? "Physical Inventory moved in relation to other transactions, recalculate Inventory now?"
                       : "Physical Inventory inserted before the last transaction, recalculate Inventory now?";
    }
    // Reached only for a value outside the six enum cases.
    return "";
}

// ---- LedgerService

LedgerService::LedgerService(InventoryTotals& inventory)
    : inventory_(inventory), db_(inventory.session().db()), posting_(inventory), snapshots_(db_), statements_(db_), readAhead_(db_) {}

// After a rollback the tables may be gone and the prepared statements stale, so every cache is
// dropped and the next call checks the tables again.
void LedgerService::forgetTables() {
    posting_.forgetTables();
    // updates_ holds pointers into statements_, so it has to be cleared together with that cache.
    updates_.clear();
    statements_.clear();
    readAhead_.clear();
    tablesChecked_ = false;
}

void LedgerService::prefetchLines(const std::vector<const LedgerHeader*>& entries) {
    ensureTables();
    readAhead_.read(entries);
}

LedgerService::~LedgerService() = default;

// Checks the header, item, super kid and auto transfer tables, and each kind's detail table, once
// per service until forgetTables.
void LedgerService::ensureTables() {
    if (tablesChecked_) return;
    for (const char* t : {"tInventoryLedger", "tInventoryItemList", "tInventorySuperKidsList",
                          "tInventorySuperAutoTransferList"})
        store::checkTable(db_, store::table(t));
    for (const LineKind& k : kinds::lineKinds()) store::checkTable(db_, store::table(k.table));
    tablesChecked_ = true;
}

// Inserts the header with EntryDateTime set to now. It then sets DateTime to `at`, or to the entry
// time when no `at` is given, as SetLedgerDateTime makes it unique. Both steps share one
// transaction, so a failure between them leaves no header without a DateTime.
LedgerHeader LedgerService::createEntry(EntryType type, std::optional<std::string> descriptor,
                                        std::optional<Timestamp> at) {
    ensureTables();
    const LineKind& kind = kindOf(type);
    LedgerHeader h;
    h.Type = type;
    // An absent descriptor takes the kind's default; an explicitly given one, even empty, is kept.
    h.Descriptor = descriptor ? *descriptor : kind.descriptor;
    store::checkTextSize(store::table("tInventoryLedger"), "Descriptor", h.Descriptor);
    h.EntryDateTime = nowTimestamp();
    db::Transaction tx(db_);
    db_.prepare("INSERT INTO tInventoryLedger (EntryType, Descriptor, EntryDateTime) VALUES (?1, ?2, ?3)")
        .bindAll(static_cast<std::int64_t>(type), h.Descriptor, *h.EntryDateTime)
        .run();
    h.LedgerID = db_.lastInsertRowId();
    h.DateTime = SetLedgerDateTime(h.LedgerID, at.value_or(*h.EntryDateTime));
    tx.commit();
    return h;
}

// Keeps DateTime unique among entries by moving t forward 1000 at a time until no other entry
// holds it. Example: t=5000 with 5000 taken and 6000 free gives 6000. The entry itself is
// excluded, so setting its own current time again keeps that time.
Timestamp LedgerService::SetLedgerDateTime(std::int64_t ledgerId, Timestamp t) {
    ensureTables();
    db::Transaction tx(db_);
    auto taken = db_.prepare("SELECT 1 FROM tInventoryLedger WHERE DateTime = ?1 AND LedgerID <> ?2");
    for (;;) {
        taken.bindAll(t, ledgerId);
        bool clash = taken.step();
        // Reset so the statement can be bound and stepped again on the next pass.
        taken.reset();
        if (!clash) break;
        t += 1000;
    }
    db_.prepare("UPDATE tInventoryLedger SET DateTime = ?1 WHERE LedgerID = ?2").bindAll(t, ledgerId).run();
    // No row updated means no such entry. The throw comes before commit, so the transaction is not
    // committed.
    if (db_.changes() != 1) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    tx.commit();
    return t;
}

std::optional<LedgerHeader> LedgerService::header(std::int64_t ledgerId) {
    ensureTables();
    // Kept prepared: an entry window's OK adds its lines one by one, asking each time.
    auto& st = statements_.get(
        "SELECT LedgerID, EntryType, Descriptor, EntryDateTime, DateTime FROM tInventoryLedger WHERE LedgerID = ?1");
    StepGuard guard(st);
    st.bind(1, ledgerId);
    if (!st.step()) return std::nullopt;
    return readHeader(st);
}

// The newest entry: the first row in the order of the table's "Descending" index.
std::optional<LedgerHeader> LedgerService::latest() {
    ensureTables();
    const auto& def = store::table("tInventoryLedger");
    auto st = db_.prepare("SELECT LedgerID, EntryType, Descriptor, EntryDateTime, DateTime FROM tInventoryLedger ORDER BY " +
                          store::orderByColumns(def, def.index("Descending")) + " LIMIT 1");
    if (!st.step()) return std::nullopt;
    return readHeader(st);
}

std::vector<LedgerHeader> LedgerService::headersDescending() {
    ensureTables();
    const auto& def = store::table("tInventoryLedger");
    auto st = db_.prepare("SELECT LedgerID, EntryType, Descriptor, EntryDateTime, DateTime FROM tInventoryLedger ORDER BY " +
                          store::orderByColumns(def, def.index("Descending")));
    std::vector<LedgerHeader> out;
    while (st.step()) out.push_back(readHeader(st));
    return out;
}

// Refuses an unknown entry or a line of another kind. It then stamps the line with the LedgerID
// and inserts LedgerID followed by the line's fields. It returns the inserted row's rowid. The
// INSERT is cached by its text, so every line of a kind reuses it.
std::int64_t LedgerService::addLine(std::int64_t ledgerId, LedgerLine line) {
    auto h = header(ledgerId);
    if (!h) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    if (entryTypeOf(line) != h->Type)
        throw PostingError("A line of another kind cannot be added to ledger entry " + std::to_string(ledgerId));
    setLedgerId(line, ledgerId);
    Row r{{"LedgerID", rows::integer(ledgerId)}};
    for (auto& f : lineFields(line)) r.push_back(std::move(f));
    const LineKind& kind = kindOf(h->Type);
    auto& st = statements_.get(rows::insertSql(db::Database::quote(kind.table), r));
    rows::bindRow(st, r);
    st.run();
    return db_.lastInsertRowId();
}

// Prepares the INSERT from the first line's row and reuses it for every line. That relies on each
// line of one kind producing the same column list. No transaction is opened here, so lines
// inserted before a line of the wrong kind stay unless the caller rolls back.
void LedgerService::addLines(std::int64_t ledgerId, const std::vector<LedgerLine>& lines) {
    if (lines.empty()) return;
    auto h = header(ledgerId);
    if (!h) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    const LineKind& kind = kindOf(h->Type);
    db::Statement* st = nullptr;
    // Taken by value, so setLedgerId stamps a copy and the caller's lines are unchanged.
    for (LedgerLine line : lines) {
        if (entryTypeOf(line) != h->Type)
            throw PostingError("A line of another kind cannot be added to ledger entry " + std::to_string(ledgerId));
        setLedgerId(line, ledgerId);
        Row r{{"LedgerID", rows::integer(ledgerId)}};
        for (auto& f : lineFields(line)) r.push_back(std::move(f));
        if (!st) st = &statements_.get(rows::insertSql(db::Database::quote(kind.table), r));
        rows::bindRow(*st, r);
        st->run();
    }
}

// Matches the row by LedgerID and the kind's key, taking the kind from the line itself and not
// from its header. Returns whether a row changed.
bool LedgerService::updateLine(const LedgerLine& line) {
    ensureTables();
    const LineKind& kind = kindOf(entryTypeOf(line));
    Row r = lineFields(line);
    auto st = db_.prepare(rows::updateSql(db::Database::quote(kind.table), r, {"LedgerID", kind.key}));
    // bindRow returns the next free parameter index, so the two key values are bound after the
    // fields.
    int next = rows::bindRow(st, r);
    st.bind(next, ledgerIdOf(line)).bind(next + 1, lineKey(line));
    st.run();
    return db_.changes() > 0;
}

// Returns false both for an unknown entry and when no line has that key.
bool LedgerService::removeLine(std::int64_t ledgerId, std::int64_t key) {
    auto h = header(ledgerId);
    if (!h) return false;
    const LineKind& kind = kindOf(h->Type);
    db_.prepare("DELETE FROM " + db::Database::quote(kind.table) + " WHERE LedgerID = ?1 AND " +
                db::Database::quote(kind.key) + " = ?2")
        .bindAll(ledgerId, key)
        .run();
    return db_.changes() > 0;
}

std::vector<LedgerLine> LedgerService::lines(std::int64_t ledgerId, LineOrder order) {
    auto h = header(ledgerId);
    if (!h) return {};
    return linesOf(h->Type, ledgerId, order);
}

// LineOrder::FacilityItem sorts by the columns of FacItemIndex; any other order gives
// orderByColumns no index. Each kind and order has its own cached statement.
std::vector<LedgerLine> LedgerService::linesOf(EntryType type, std::int64_t ledgerId, LineOrder order) {
    const LineKind& kind = kindOf(type);
    const auto& def = store::table(kind.table);
    const store::IndexDef* ix = order == LineOrder::FacilityItem ? def.index("FacItemIndex") : nullptr;
    auto& st = statements_.get("SELECT * FROM " + def.quotedName() + " WHERE LedgerID = ?1 ORDER BY " +
                               store::orderByColumns(def, ix));
    st.bind(1, ledgerId);
    StepGuard guard(st);
    rows::Columns cols(st);
    std::vector<LedgerLine> out;
    while (st.step()) out.push_back(readLine(type, cols));
    return out;
}

// Reads every line of the entry and returns the first one whose items match the probe's according
// to kinds::sameItems.
std::optional<LedgerLine> LedgerService::findLine(std::int64_t ledgerId, const LedgerLine& probe) {
    for (auto& l : lines(ledgerId))
        if (kinds::sameItems(l, probe)) return l;
    return std::nullopt;
}

// Deletes the lines first, then the header, in one transaction. An unknown entry does nothing.
void LedgerService::cancel(std::int64_t ledgerId) {
    auto h = header(ledgerId);
    if (!h) return;
    db::Transaction tx(db_);
    db_.prepare("DELETE FROM " + db::Database::quote(kindOf(h->Type).table) + " WHERE LedgerID = ?1")
        .bind(1, ledgerId)
        .run();
    db_.prepare("DELETE FROM tInventoryLedger WHERE LedgerID = ?1").bind(1, ledgerId).run();
    tx.commit();
}

// An empty scalar result counts as 0.
std::int64_t LedgerService::count() {
    ensureTables();
    auto v = db_.scalar("SELECT count(*) FROM tInventoryLedger");
    return v ? std::get<std::int64_t>(*v) : 0;
}

// The 1-based rank of the entry in the "Descending" walk: one plus the number of entries whose
// (DateTime, EntryDateTime, LedgerID) tuple compares greater. Example: entries with DateTimes 100,
// 200 and 300; the one at 200 gets 1 + 1 = 2. An unknown entry gives 0.
std::int64_t LedgerService::position(std::int64_t ledgerId) {
    if (!header(ledgerId)) return 0;
    // NULL sorts below every value in the "Descending" walk, as blanks do.
    auto st = db_.prepare(
        "WITH e AS (SELECT coalesce(DateTime, ?2) AS d, coalesce(EntryDateTime, ?2) AS ed, LedgerID AS id "
        "FROM tInventoryLedger WHERE LedgerID = ?1) "
        "SELECT 1 + count(*) FROM tInventoryLedger l, e "
        "WHERE (coalesce(l.DateTime, ?2), coalesce(l.EntryDateTime, ?2), l.LedgerID) > (e.d, e.ed, e.id) "
        "AND EXISTS (SELECT 1 FROM e)");
    st.bindAll(ledgerId, kMinKey);
    return st.step() ? st.getInt(0) : 0;
}

// Runs only when the newest entry has no EntryDateTime. Every NULL EntryDateTime is then set from
// its DateTime, and the count of rows changed is returned.
int LedgerService::backFillEntryDateTimes() {
    auto first = latest();
    if (!first || first->EntryDateTime) return 0;
    db_.exec("UPDATE tInventoryLedger SET EntryDateTime = DateTime WHERE EntryDateTime IS NULL");
    return db_.changes();
}

// Posts the entry and stores its effects in one transaction. The items must exist
// (MissingItems::Refuse). Snapshots are rolled on every tenth entry, and the root object's totals
// are saved before the commit. position and backdated report where the entry sits: any rank above
// 1 means newer entries exist.
CommitResult LedgerService::commit(std::int64_t ledgerId, const CommitOptions& options) {
    auto h = header(ledgerId);
    if (!h) throw PostingError("There is no ledger entry " + std::to_string(ledgerId));
    // Kept so a failure can put the in-memory running values back to where they stood before
    // posting.
    const RunningValues saved = posting_.runningValues();
    try {
        db::Transaction tx(db_);
        postEntry(*h, {options.purchaseOrder, MissingItems::Refuse, true});
        CommitResult r;
        r.ledgerCount = count();
        // Example: a count of 30 rolls the snapshots and 31 does not. latest() exists here because
        // the count is above 0.
        if (options.rollSnapshots && r.ledgerCount > 0 && r.ledgerCount % 10 == 0) {
            auto newest = latest();
            r.rolled = snapshots_.TakeSnapShots(r.ledgerCount, newest->LedgerID, newest->DateTime, ledgerId);
        }
        inventory_.saveTotals();
        r.position = position(ledgerId);
        r.backdated = r.position > 1;
        tx.commit();
        return r;
    } catch (...) {
        // The stored record is back to where it was; let the root object see
        // that too, so that it does not store the same totals again.
        try {
            inventory_.loadTotals();
        } catch (...) {
        }
        // The running values moved during posting are restored to the state before this entry.
        posting_.setRunningValues(saved);
        // A rollback may have removed tables created inside the transaction, so every cache that
        // refers to them is dropped.
        forgetTables();
        throw;
    }
}

// ---- Posting an entry

// One entry's posting, in the order postEntry runs its pieces: the lines
// taken (read ahead, or from the table in posting order), checked before
// anything is written, posted one by one with their Old/New values written
// back, then the replenishment pass.
class LedgerService::EntryPosting {
public:
    // Takes the lines read ahead for this entry, with their rowids and any stored Old/New values,
    // when there are some; otherwise it queries them in facility and item order. skip_ and
    // canRunLow_ hold one flag per line.
    EntryPosting(LedgerService& service, const LedgerHeader& entry, const PostOptions& options)
        : s_(service),
          p_(service.posting_),
          entry_(entry),
          options_(options),
          kind_(kindOf(entry.Type)),
          costing_(p_.costing()) {
        if (!s_.readAhead_.take(entry.LedgerID, lines_, rowids_, &storedValues_))
            lines_ = s_.linesOf(entry.Type, entry.LedgerID, LineOrder::FacilityItem);
        skip_.assign(lines_.size(), false);
        canRunLow_.assign(lines_.size(), false);
    }

    // Refuses the entry (PostingError, every refused line named) when a line
    // names an item missing at its facility -- unless such lines are to be
    // skipped -- or breaks a rule of its kind.
    void validate();
    // The progress indicator of the posting (after validate: a refused entry
    // shows none).
    void startProgress();
    // Posts every line and writes its Old/New values.
    void postLines();
    // The replenishment pass, with the entry's time advanced by every
    // automatic transfer.
    void replenish();

    // Items read for the entry's lines are cached while it is posted.
    class ItemCache {
    public:
        // Scoped cache: posting begins it here and ends it in the destructor, on a throw as well.
        // Without a working set it passes the item and facility column names of each side of the
        // kind.
        explicit ItemCache(EntryPosting& e) : p_(e.p_) {
            std::vector<std::pair<std::string, std::string>> pairs;  // a working set holds the items already
            if (!p_.workingSetActive())
                for (const kinds::SideInfo& side : e.kind_.sides) pairs.emplace_back(side.item, side.facility);
            p_.beginItemCache(e.kind_.table, pairs, e.entry_.LedgerID);
        }
        ~ItemCache() { p_.endItemCache(); }
        ItemCache(const ItemCache&) = delete;
        ItemCache& operator=(const ItemCache&) = delete;

    private:
        PostingContext& p_;
    };

private:
    // A posted line's new value sets, side by side in its kind's order
    // (Old, New of each), and a super transfer's working ItemID: held
    // without allocating and bound straight from the sets.
    struct LineValues {
        // Set only by a super manual transfer, whose row also gets its working ItemID.
        std::optional<double> workingItem;
        // Each side takes two slots, before and then after, so at most two sides fit: sets[2s] and
        // sets[2s+1].
        std::array<ValueSet, 4> sets{};
        size_t sides = 0;
        void add(const PostingItem& before, const PostingItem& after) {
            sets[2 * sides] = before.values();
            sets[2 * sides + 1] = after.values();
            ++sides;
        }
    };

    std::vector<std::vector<std::string>> missingItems();
    LineValues postLine(size_t i);
    void writeValues(size_t i, const LineValues& values);
    bool sameAsStored(size_t i, const LineValues& values) const;
    void setPosition(size_t n) {
        if (progress_) progress_->setPosition(static_cast<long long>(n));
    }

    LedgerService& s_;
    PostingContext& p_;
    const LedgerHeader& entry_;
    const PostOptions& options_;
    const LineKind& kind_;
    const Costing costing_;
    std::vector<LedgerLine> lines_;
    std::vector<std::int64_t> rowids_;  // when read ahead, one for each line
    bool storedValues_ = false;         // the lines hold their rows' Old/New values
    std::vector<bool> skip_;            // lines passed over (a missing item, skipped)
    // Whether a line's item (the source's, for a transfer) can be
    // replenished at all: LowPoint and ReOrderFromID are master data that
    // posting does not change, so an item without them is passed over by
    // AutoSuperTransfer at once and need not be read again.
    std::vector<bool> canRunLow_;
    std::unique_ptr<Progress> ownProgress_;
    Progress* progress_ = nullptr;
};

// Runs the steps in an order the code depends on: validate refuses the entry before anything is
// written, progress starts only once the entry is accepted, and the item cache covers both posting
// and replenishment. A throw leaves the rollback to the caller's transaction.
void LedgerService::postEntry(const LedgerHeader& entry, const PostOptions& options) {
    ensureTables();
    EntryPosting posting(*this, entry, options);
    posting.validate();
    posting.startProgress();
    EntryPosting::ItemCache cache(posting);
    posting.postLines();
    posting.replenish();
}

// For each line, what is missing of the items it names. Asked of the working
// set when there is one (it knows every item it has met; the others are read
// once), else in one query per side of the kind of line.
std::vector<std::vector<std::string>> LedgerService::EntryPosting::missingItems() {
    std::vector<std::vector<std::string>> missingOf(lines_.size());
    auto missingText = [](double item, int facility) { return refusal::notAtFacility(item, facility); };
    if (p_.workingSetActive()) {
        // Every item of every line is prefetched with step 0, then again with step 1, before any
        // item is looked up.
        for (int step : {0, 1})
            for (const auto& line : lines_)
                for (const auto& [item, facility] : itemsOf(line)) p_.prefetchItem(facility, item, step);
        for (size_t i = 0; i < lines_.size(); ++i)
            for (const auto& [item, facility] : itemsOf(lines_[i]))
                if (!p_.ItemExists(facility, item)) missingOf[i].push_back(missingText(item, facility));
                else p_.warmLayers(facility, item);
        return missingOf;
    }
    // Maps each line's key to its index, so the query's rows can be traced back to lines. A row
    // whose key is not among the lines is ignored.
    std::map<std::int64_t, size_t> byKey;
    for (size_t i = 0; i < lines_.size(); ++i) byKey[lineKey(lines_[i])] = i;
    for (const kinds::SideInfo& side : kind_.sides) {
        const std::string item = db::Database::quote(side.item), facility = db::Database::quote(side.facility);
        // One query per side of the kind: the entry's lines whose item and facility pair has no
        // tInventoryItemList row.
        auto& st = s_.statements_.get("SELECT l." + db::Database::quote(kind_.key) + ", l." + item + ", l." + facility +
                                      " FROM " + db::Database::quote(kind_.table) +
                                      " l WHERE l.LedgerID = ?1 AND NOT EXISTS (SELECT 1 FROM tInventoryItemList i "
                                      "WHERE i.ItemID = l." + item + " AND i.FacilityID = l." + facility + ")");
        st.bind(1, entry_.LedgerID);
        StepGuard guard(st);
        while (st.step()) {
            auto it = byKey.find(st.getInt(0));
            if (it != byKey.end())
                missingOf[it->second].push_back(missingText(st.getDouble(1), static_cast<int>(st.getInt(2))));
        }
    }
    return missingOf;
}

// Gathers every problem before refusing anything, so one error names each refused line. Under
// MissingItems::Skip, lines with a missing item are marked skipped instead. The other rules are
// checked only for lines whose items all exist.
void LedgerService::EntryPosting::validate() {
    const auto missingOf = missingItems();
    std::vector<std::string> problems;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!missingOf[i].empty()) {
            if (options_.missing == MissingItems::Skip) {
                skip_[i] = true;
                continue;
            }
            for (const auto& m : missingOf[i]) problems.push_back(lineLabel(lines_[i]) + ": " + m);
            continue;
        }
        std::string why;
        std::visit(overloaded{
                       [&](const ReceiveLine& l) {
                           if (l.ReceiveQ < 0) why = refusal::kNegativeReceipt;
                       },
                       [&](const TransferLine& l) {
                           if (l.FromFacility == l.ToFacility) why = refusal::kSameFacility;
                       },
                       [&](const SuperManualTransferLine& l) {
                           if (l.FromItemID == l.ToItemID) {
                               why = refusal::kNotAValidToItem;
                               return;
                           }
                           // Both items must have a positive SalesUnit. When both fail, the
                           // message names the second.
                           for (double id : {l.FromItemID, l.ToItemID})
                               if (!(p_.requireItem(l.FacilityID, id).SalesUnit > 0))
                                   why = refusal::notConvertible(id);
                       },
                       [](const auto&) {},
                   },
                   lines_[i]);
        if (!why.empty()) problems.push_back(lineLabel(lines_[i]) + ": " + why);
    }
    // Throws before any line is posted, so a refused entry changes nothing.
    if (!problems.empty()) {
        std::string text = "The " + entry_.Descriptor + " entry cannot be posted:";
        for (const auto& s : problems) text += "\n" + s;
        throw PostingError(text);
    }
}

// A progress indicator passed in by the caller is reused with its range reset. Otherwise one of
// the service's own is made only when options_.progress asks for it.
void LedgerService::EntryPosting::startProgress() {
    progress_ = options_.into;
    if (progress_) {
        progress_->setRange(0, static_cast<long long>(lines_.size()));
        progress_->setPosition(0);
    } else if (options_.progress) {
        ownProgress_ = makeProgress(kind_.progressCaption, 0, static_cast<long long>(lines_.size()));
        progress_ = ownProgress_.get();
    }
}

void LedgerService::EntryPosting::postLines() {
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The position advances for skipped lines too, so the bar still reaches the line count.
        setPosition(i + 1);
        if (skip_[i]) continue;
        writeValues(i, postLine(i));
    }
}

// Posts one line through the item list's posting operations; its new value
// sets are those of the items before and after.
LedgerService::EntryPosting::LineValues LedgerService::EntryPosting::postLine(size_t i) {
    // A CostPer equal to currentCostMarker() means the item's current cost under this costing is
    // used; any other value is used as it stands.
    auto resolve = [&](Money costPer, const PostingItem& item) {
        return costPer == currentCostMarker() ? item.costPerUnit(costing_) : costPer;
    };
    // An item needs LowPoint and a nonzero ReOrderFromID before AutoSuperTransfer can do anything
    // for it.
    auto replenishable = [](const PostingItem& x) { return x.LowPoint && x.ReOrderFromID != 0; };
    LineValues v;
    std::visit(overloaded{
                   [&](const ReceiveLine& l) {
                       ItemChange ch;
                       // validate has already refused negative quantities, so only a zero receipt
                       // takes the branch without movement. The purchase order option is passed as
                       // 1 or 0.
                       if (l.ReceiveQ > 0) {
                           ch = p_.ReceiveItemToHistory(l.Facility, options_.purchaseOrder ? 1 : 0, l.ItemID,
                                                        l.ReceiveQ, l.TotalAmount);
                       } else {  // a purchase order line received with nothing: no movement
                           ch.before = ch.after = p_.requireItem(l.Facility, l.ItemID);
                       }
                       v.add(ch.before, ch.after);
                   },
                   [&](const SalesLine& l) {
                       ItemChange ch = p_.SellItemFromHistory(l.FacilityID, l.ItemID, l.SalesQty);
                       canRunLow_[i] = replenishable(ch.after);
                       v.add(ch.before, ch.after);
                   },
                   [&](const AdjustLine& l) {
                       PostingItem x = p_.requireItem(l.Facility, l.ItemID);
                       const Money c = resolve(l.CostPer, x);
                       // A positive AdjustQ is received at cost x quantity, for example 4 at 2.50
                       // gives 10.00. Zero or a negative one is taken out by its magnitude: -3
                       // removes 3.
                       ItemChange ch = l.AdjustQ > 0
                                           ? p_.ReceiveItemToHistory(l.Facility, 0, l.ItemID, l.AdjustQ,
                                                                     c.mulQty(l.AdjustQ))
                                           : p_.AdjustItemFromHistory(l.Facility, l.ItemID, std::fabs(l.AdjustQ));
                       canRunLow_[i] = replenishable(ch.after);
                       v.add(ch.before, ch.after);
                   },
                   [&](const PhysicalLine& l) {
                       PostingItem x = p_.requireItem(l.FacilityID, l.ItemID);
                       const double count = l.New.Qty;
                       // A count equal to the stock but for arithmetic noise moves nothing.
                       const double d = sameQuantity(count, x.QuantityOnHand) ? 0 : count - x.QuantityOnHand;
                       const Money c = resolve(l.CostPer, x);
                       ItemChange ch = d > 0 ? p_.ReceiveItemToHistory(l.FacilityID, 0, l.ItemID, d, c.mulQty(d))
                                             : p_.SellItemFromHistory(l.FacilityID, l.ItemID, std::fabs(d));
                       v.add(ch.before, ch.after);  // NewQty, the count itself, stays as entered
                   },
                   [&](const TransferLine& l) {
                       PostingItem s = p_.requireItem(l.FromFacility, l.ItemID);
                       // The destination facility is passed before the source. The cost is
                       // resolved against the source item.
                       TransferChange ch = p_.TransferItemFromHistory(l.ToFacility, l.FromFacility, l.ItemID,
                                                                      l.TransferQty, resolve(l.CostPer, s));
                       canRunLow_[i] = replenishable(ch.fromAfter);
                       v.add(ch.fromBefore, ch.fromAfter);
                       v.add(ch.toBefore, ch.toAfter);
                   },
                   [&](const SuperManualTransferLine& l) {
                       PostingItem f = p_.requireItem(l.FacilityID, l.FromItemID);
                       // The destination item is passed before the source item. The cost is
                       // resolved against the source item.
                       TransferChange ch = p_.SuperTransferItem(l.FacilityID, 0, l.ToItemID, l.FromItemID,
                                                                l.TransferQty, resolve(l.CostPer, f));
                       v.workingItem = ch.workingItem;
                       v.add(ch.fromBefore, ch.fromAfter);
                       v.add(ch.toBefore, ch.toAfter);
                   },
               },
               lines_[i]);
    return v;
}

// Writes a posted line's value sets (and working ItemID) into its row. One
// prepared UPDATE per kind and layout of value row (the layout of a kind
// varies only in whether the working ItemID is written), kept with the
// service's statements. A line read ahead is found by its rowid.
// Whether the line's row holds these values already (lines read with their
// stored values only). A count's New quantity is not written, so it is not
// compared either; a working ItemID always is written.
bool LedgerService::EntryPosting::sameAsStored(size_t i, const LineValues& values) const {
    // Only lines read together with their stored values can be compared, and a line with a working
    // ItemID is always written.
    if (!storedValues_ || values.workingItem) return false;
    return std::visit(
        [&]<class L>(const L& l) {
            using K = kinds::Layout<L>;
            if (K::sides.size() != values.sides) return false;
            for (size_t s = 0; s < K::sides.size(); ++s) {
                ValueSet after = values.sets[2 * s + 1];
                // The count is an input that is never written, so the stored count is copied in
                // and the comparison ignores it.
                if (K::countIsInput) after.Qty = (l.*(K::sides[s].after)).Qty;
                if (!(values.sets[2 * s] == l.*(K::sides[s].before)) || !(after == l.*(K::sides[s].after)))
                    return false;
            }
            return true;
        },
        lines_[i]);
}

void LedgerService::EntryPosting::writeValues(size_t i, const LineValues& values) {
    // A row that holds these values already is left alone (its page stays
    // clean either way; this saves the statement).
    if (sameAsStored(i, values)) return;
    // The count of a physical line (the New set's quantity) is an input and stays.
    auto withQty = [&](size_t set) { return !(kind_.countIsInput && set % 2 == 1); };
    const bool byRowid = !rowids_.empty();
    // Each set binds Qty plus six money fields, which makes 14 per side. One is taken off when the
    // count is an input, and one added for a working ItemID. Example: a transfer (2 sides) needs
    // 28, a physical count 13, a super transfer 29. With the kind and the rowid choice this fixes
    // the statement's layout, so it keys the cache.
    const size_t params = (values.workingItem ? 1 : 0) + 14 * values.sides - (kind_.countIsInput ? 1 : 0);
    const auto key = std::make_tuple(static_cast<int>(kind_.type), params, byRowid);
    auto it = s_.updates_.find(key);
    if (it == s_.updates_.end()) {
        // The values of this row only yield the column names; the actual values are bound below.
        Row row;  // the names, for the statement's text
        if (values.workingItem) row.emplace_back("ItemID", rows::number(*values.workingItem));
        for (size_t k = 0; k < 2 * values.sides; ++k) {
            const kinds::SideInfo& side = kind_.sides[k / 2];
            rows::addValues(row, k % 2 ? *side.after : *side.before, values.sets[k], withQty(k));
        }
        const std::vector<std::string> keys =
            byRowid ? std::vector<std::string>{"rowid"} : std::vector<std::string>{"LedgerID", kind_.key};
        const auto& def = store::table(kind_.table);  // only to make the statement
        it = s_.updates_.emplace(key, &s_.statements_.get(rows::updateSql(def.quotedName(), row, keys))).first;
    }
    auto& st = *it->second;
    int p = 1;
    // The binding order must follow the column order that addValues gave the statement: the
    // working ItemID, then for each set Qty (unless it is skipped), the three CostPer fields and
    // the three Amt fields.
    if (values.workingItem) st.bind(p++, *values.workingItem);
    for (size_t k = 0; k < 2 * values.sides; ++k) {
        const ValueSet& v = values.sets[k];
        if (withQty(k)) st.bind(p++, v.Qty);
        st.bind(p, v.CostPerFifo.units()).bind(p + 1, v.CostPerLifo.units()).bind(p + 2, v.CostPerAvg.units());
        st.bind(p + 3, v.AmtFifo.units()).bind(p + 4, v.AmtLifo.units()).bind(p + 5, v.AmtAvg.units());
        p += 6;
    }
    // A line read ahead is found by its rowid, any other by LedgerID and the kind's key.
    if (byRowid) st.bind(p, rowids_[i]);
    else st.bind(p, entry_.LedgerID).bind(p + 1, lineKey(lines_[i]));
    st.run();
}

void LedgerService::EntryPosting::replenish() {
    // Physical counts and super manual transfers have no replenishment pass.
    if (entry_.Type == EntryType::Physical || entry_.Type == EntryType::SuperManualTransfer) return;
    const bool transfer = entry_.Type == EntryType::Transfer;
    if (progress_) {
        progress_->setCaption("Auto Transferring Stock");
        // A transfer makes two passes, sources and then destinations, so the range is twice the
        // line count.
        progress_->setRange(0, static_cast<long long>(lines_.size() * (transfer ? 2 : 1)));
        progress_->setPosition(0);
    }
    // CheckAndReplenish stops at once for an item that is no kid of a super
    // item; the kids among the items where the lines' stock arrives (a
    // transfer's destination, the line's item otherwise) are found at once.
    std::set<std::pair<double, int>> kids;
    // Sales only remove stock, so they need no kid lookup. With a working set, each line's last
    // item pair, where the stock arrives, is asked of isSuperKid. Without one, a single query
    // joins the last side's columns with tInventorySuperKidsList.
    if (entry_.Type != EntryType::Sales && p_.workingSetActive()) {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (skip_[i]) continue;
            const auto items = itemsOf(lines_[i]);
            const auto x = *(items.end() - 1);
            if (p_.isSuperKid(x.first, x.second)) kids.insert(x);
        }
    } else if (entry_.Type != EntryType::Sales) {
        const kinds::SideInfo& in = kind_.sides.back();
        auto& st = s_.statements_.get("SELECT ItemID, FacilityID FROM tInventorySuperKidsList WHERE (ItemID, FacilityID) IN "
                                      "(SELECT " + db::Database::quote(in.item) + ", " + db::Database::quote(in.facility) +
                                      " FROM " + db::Database::quote(kind_.table) + " WHERE LedgerID = ?1)");
        st.bind(1, entry_.LedgerID);
        StepGuard guard(st);
        while (st.step()) kids.emplace(st.getDouble(0), static_cast<int>(st.getInt(1)));
    }
    // One time, starting at the entry's DateTime (0 when it is NULL), is shared by every call, so
    // the automatic transfers of the pass take successive times.
    PassTime time(entry_.DateTime.value_or(0));
    auto replenishUp = [&](double item, int facility) {
        // Only items found to be super kids are passed to CheckAndReplenish.
        if (kids.count({item, facility})) p_.CheckAndReplenish(item, facility, time);
    };
    auto replenishDown = [&](size_t line, double item, int facility) {
        // Uses the flag postLine set from the item after posting; lines that never set it stay
        // false.
        if (canRunLow_[line]) p_.AutoSuperTransfer(facility, time, item);
    };
    for (size_t i = 0; i < lines_.size(); ++i) {
        setPosition(i + 1);
        if (skip_[i]) continue;
        // Receipts and positive adjustments replenish where stock arrives. Sales, negative or zero
        // adjustments and transfers replenish where stock left, which for a transfer is the source
        // facility.
        std::visit(overloaded{
                       [&](const ReceiveLine& l) { replenishUp(l.ItemID, l.Facility); },
                       [&](const SalesLine& l) { replenishDown(i, l.ItemID, l.FacilityID); },
                       [&](const AdjustLine& l) {
                           if (l.AdjustQ > 0)
                               replenishUp(l.ItemID, l.Facility);
                           else
                               replenishDown(i, l.ItemID, l.Facility);
                       },
                       [&](const TransferLine& l) { replenishDown(i, l.ItemID, l.FromFacility); },
                       [](const auto&) {},
                   },
                   lines_[i]);
    }
    // Destinations are replenished only after every source has been, with the progress continuing
    // from the line count.
    if (transfer) {
        for (size_t i = 0; i < lines_.size(); ++i) {
            setPosition(i + 1 + lines_.size());
            if (skip_[i]) continue;
            // Each line of a Transfer entry is read as a TransferLine.
            const auto& l = std::get<TransferLine>(lines_[i]);
            replenishUp(l.ItemID, l.ToFacility);
        }
    }
}

}  // namespace arvo::costing
