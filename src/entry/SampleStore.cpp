/*
 * Builds a complete demonstration store from one seed. planItems lays out every PLU from fixed
 * department, brand and vendor tables, and makes some items cases of the single item before them.
 * writeMasterData writes facilities, departments, vendors, item types, locations, items and super
 * items in one transaction. LedgerWriter then posts the ledger one entry at a time, reading
 * current stock from the posting context so that each entry sees the entries before it. A single
 * Random is shared by all these steps, so the order of calls fixes every generated value.
 * QuietFrontend stands in for the installed frontend while the ledger is written.
 */
#include "entry/SampleStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "app/Inventory.h"
#include "costing/Ledger.h"
#include "costing/Recalculate.h"
#include "platform/Frontend.h"
#include "store/DepartmentList.h"
#include "store/FacilityList.h"
#include "store/ItemList.h"
#include "store/ItemTypeList.h"
#include "store/LocationList.h"
#include "store/SuperItemList.h"
#include "store/VendorList.h"
#include "store/ItemState.h"

namespace arvo::entry {

namespace {

using namespace arvo::costing;

// splitmix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : s_(seed) {}
    // Each call advances the state by a fixed step and scrambles the result, so the sequence
    // depends only on the seed and how many numbers have been drawn.
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // lo..hi inclusive
    int between(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    // True when between(1, 100) lands at or below percent; chance(70) holds for 70 of the 100
    // possible outcomes.
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        // v must not be empty, since the range is 0..size-1.
        return v[static_cast<size_t>(between(0, static_cast<int>(v.size()) - 1))];
    }

private:
    // The only state; every draw from next(), between(), chance() or pick() advances it.
    std::uint64_t s_;
};

// One entry per department; its position plus one becomes DepartmentID, and a cost is drawn
// between lowCents and highCents inclusive.
struct Department {
    const char* name;
    std::vector<const char*> products;
    int lowCents, highCents;  // unit cost range
    bool weighed;             // sold by weight: fractional quantities
};

// The order matters: planItems cycles through this list by index, so item i falls in department i
// % 7, and Produce, last, is the only weighed department.
const std::vector<Department>& departments() {
    static const std::vector<Department> d = {
        {"Grocery",
         {"Pasta 1 lb", "Rice 2 lb", "Flour 5 lb", "Sugar 4 lb", "Tomato Sauce 24 oz", "Peanut Butter 16 oz",
          "Canned Beans 15 oz", "Oatmeal 18 oz", "Corn Flakes 12 oz", "Olive Oil 500 ml", "Honey 12 oz",
          "Chicken Broth 32 oz"},
         80, 650, false},
        {"Dairy",
         {"Whole Milk 1 gal", "2% Milk 1/2 gal", "Butter 1 lb", "Cheddar 8 oz", "Greek Yogurt 32 oz",
          "Eggs Large Dozen", "Sour Cream 16 oz", "Cream Cheese 8 oz", "Mozzarella 16 oz"},
         120, 520, false},
        {"Beverages",
         {"Cola 12 oz Can", "Lemon Soda 2 L", "Orange Juice 52 oz", "Spring Water 1 L", "Iced Tea 16 oz",
          "Ground Coffee 12 oz", "Green Tea 20 ct", "Apple Juice 64 oz", "Sports Drink 20 oz"},
         35, 780, false},
        {"Snacks",
         {"Potato Chips 8 oz", "Pretzels 10 oz", "Trail Mix 12 oz", "Choc Bar 1.5 oz", "Popcorn 3 ct",
          "Crackers 9 oz", "Granola Bars 6 ct", "Cookies 13 oz"},
         45, 390, false},
        {"Household",
         {"Paper Towels 6 ct", "Dish Soap 24 oz", "Laundry Soap 50 oz", "Trash Bags 30 ct", "Light Bulb 60 W",
          "Batteries AA 8 ct", "Foil 75 sq ft"},
         150, 1150, false},
        {"Frozen",
         {"Frozen Pizza 12 in", "Ice Cream 48 oz", "Frozen Peas 16 oz", "Fish Sticks 24 ct", "Waffles 10 ct",
          "Veggie Burgers 4 ct"},
         180, 690, false},
        {"Produce",
         {"Bananas", "Apples Gala", "Tomatoes", "Onions Yellow", "Potatoes Russet", "Carrots", "Grapes Red",
          "Lemons"},
         40, 260, true},
    };
    return d;
}

// A brand is picked by variant index; once all ten are used, names get a " #n" suffix.
const std::vector<const char*>& brands() {
    static const std::vector<const char*> b = {"Arvo", "Valley", "Sunny", "Golden", "Prairie", "Harbor",
                                               "Maple", "Summit", "Clover", "Bayside"};
    return b;
}

struct VendorSpec {
    const char* name;
    const char* city;
    const char* phone;
};

// VendorId is index plus one, and the size of this list sets how many vendors items and receipts
// are spread over.
const std::vector<VendorSpec>& vendorSpecs() {
    static const std::vector<VendorSpec> v = {
        {"Northwind Foods", "Springfield", "555-0140"},  {"Valley Dairy Co-op", "Greenville", "555-0172"},
        {"Blue Lake Beverages", "Lakeside", "555-0113"}, {"Crisp Snacks Ltd", "Fairview", "555-0188"},
        {"HomeCare Supply", "Riverton", "555-0126"},     {"Fresh Fields Produce", "Oakdale", "555-0151"},
    };
    return v;
}

// Names for the first eight facilities; later ones are called "Store N".
const std::vector<const char*>& facilityNames() {
    static const std::vector<const char*> f = {"Main Street", "Harbor Road", "Hillside Plaza", "Riverside",
                                               "Market Square", "Airport Mall", "Old Town", "Westgate"};
    return f;
}

// Plan of one PLU, shared by the master-data writer and the ledger writer; department, vendor and
// location are 1-based ids.
struct ItemPlan {
    double plu = 0;
    std::string name;
    int department = 0;  // 1-based
    int vendor = 0;
    int location = 0;
    Money cost;          // typical unit cost
    Money price;
    // 1 for single items; 12 or 24 for cases.
    double salesUnit = 1;
    bool weighed = false;
    bool isCase = false;
    double caseOf = 0;   // for a case: its single unit's PLU
    double fromCase = 0; // for a single unit: the case it is replenished from
};

// Money holds 100 units per cent here, so cents(250) is fromUnits(25000).
Money cents(long long c) { return Money::fromUnits(c * 100); }

// What a till or an invoice shows: whole cents.
Money toCents(Money m) { return cents(roundHalfEven(static_cast<double>(m.units()) / 100)); }

// Shelf price: cost plus 25 to 45 percent, ending in 9 cents.
Money shelfPrice(Money cost, Random& r) {
    // Whole cents of the cost; any fraction of a cent is dropped.
    long long c = cost.units() / 100;
    // Markup of 125 to 145 percent, truncated; a 200-cent cost with a roll of 10 gives 200 * 135 /
    // 100 = 270.
    long long p = c * (125 + r.between(0, 20)) / 100;
    // Forces the last digit to 9 with a 19-cent floor: 270 becomes 279, and a 15-cent cost (15 *
    // 125 / 100 = 18) becomes 19.
    p = std::max<long long>(p - p % 10 + 9, 19);
    return cents(p);
}

// Item i gets PLU samplePlu(i). Most slots cycle through the departments. A slot with i % 12 == 11
// becomes a case of the item before it, so out.back() always exists there, because i is at least
// 11.
std::vector<ItemPlan> planItems(int count, int vendors, Random& r) {
    std::vector<ItemPlan> out;
    out.reserve(static_cast<size_t>(count));
    const auto& deps = departments();
    for (int i = 0; i < count; ++i) {
        ItemPlan p;
        p.plu = samplePlu(i);
        // Every twelfth item is a case of the item before it (not of produce).
        const bool caseSlot = i % 12 == 11 && !out.back().weighed && !out.back().isCase;
        // When the previous item is produce the slot stays ordinary: i = 35 follows item 34, which
        // is Produce (34 % 7 == 6).
        if (caseSlot) {
            ItemPlan& single = out.back();
            p.department = single.department;
            p.vendor = single.vendor;
            p.location = single.location;
            p.isCase = true;
            // About 70 percent of cases hold 12 units; the rest hold 24.
            p.salesUnit = r.chance(70) ? 12 : 24;
            p.caseOf = single.plu;
            // The base name is cut to 22 characters so that base plus " Case 24" still fits in 30.
            std::string base = single.name.size() > 22 ? single.name.substr(0, 22) : single.name;
            p.name = base + " Case " + std::to_string(static_cast<int>(p.salesUnit));
            // A case costs 92 percent of its units bought singly, truncated to whole cents: 25000
            // units * 12 * 92 / 100 = 276000, i.e. 2760 cents.
            p.cost = Money::fromUnits(single.cost.units() * static_cast<long long>(p.salesUnit) * 92 / 100 / 100 * 100);
            p.price = shelfPrice(p.cost, r);
            // Set before push_back, which may reallocate out and leave single dangling.
            single.fromCase = p.plu;
            out.push_back(p);
            continue;
        }
        // Departments repeat every seven items; the id stored is d + 1.
        const int d = i % static_cast<int>(deps.size());
        const Department& dep = deps[static_cast<size_t>(d)];
        p.department = d + 1;
        // With six vendors and seven departments, Produce (d = 6) gets vendor 1 and location 1.
        p.vendor = 1 + d % vendors;
        p.location = 1 + d % 6;
        p.weighed = dep.weighed;
        // round counts passes over the departments and selects the product. variant counts passes
        // over that department's product list and selects the brand. Grocery item 84 is round 12,
        // so it is product 0 again with brand "Valley".
        const int round = i / static_cast<int>(deps.size());
        const char* product = dep.products[static_cast<size_t>(round) % dep.products.size()];
        const int variant = round / static_cast<int>(dep.products.size());
        const auto& b = brands();
        std::string name = std::string(b[static_cast<size_t>(variant) % b.size()]) + " " + product;
        // Variant 10 reuses brand 0 and adds " #2" (10 / 10 + 1).
        if (variant >= static_cast<int>(b.size())) name += " #" + std::to_string(variant / b.size() + 1);
        // Names are capped at 30 characters.
        p.name = name.substr(0, 30);
        p.cost = cents(r.between(dep.lowCents, dep.highCents));
        p.price = shelfPrice(p.cost, r);
        out.push_back(p);
    }
    return out;
}

// Everything here is written inside one db::Transaction, which is committed only after the last
// super item.
void writeMasterData(tInventory& inv, const SampleOptions& o, const std::vector<ItemPlan>& items, Random& r,
                     SampleSummary& s) {
    db::Transaction tx(inv.session().db());
    const auto& fn = facilityNames();
    for (int f = 1; f <= o.facilities; ++f) {
        store::tInventoryFacility x;
        x.FacilityId = f;
        x.FacilityName = f <= static_cast<int>(fn.size()) ? fn[static_cast<size_t>(f - 1)]
                                                          : "Store " + std::to_string(f);
        x.Contact1 = "Store Manager";
        // Street numbers step by 17: facility 1 is "117 Main St", facility 2 is "134 Harbor Rd".
        x.Address1 = std::to_string(100 + 17 * f) + " " + (f % 2 ? "Main St" : "Harbor Rd");
        x.City = "Springfield";
        x.StateAb = "IL";
        x.Zip = std::to_string(62701 + f);
        x.Country = "USA";
        // With at most 50 facilities this stays four digits: facility 1 gives "555-0111", and
        // facility 50 gives "555-0160".
        x.Phone = "555-01" + std::to_string(10 + f);
        inv.FacilityList->SaveFacility(f, x);
    }
    const auto& deps = departments();
    for (size_t d = 0; d < deps.size(); ++d) {
        store::tInventoryDepartment x;
        // Matches ItemPlan::department, which is the department index plus one.
        x.DepartmentID = static_cast<int>(d + 1);
        x.DepartmentName = deps[d].name;
        inv.DepartmentList->SaveDepartment(x.DepartmentID, x);
    }
    const auto& vs = vendorSpecs();
    for (size_t v = 0; v < vs.size(); ++v) {
        store::tInventoryVendor x;
        // Matches ItemPlan::vendor, and vs[p.vendor - 1] below reads this list back.
        x.VendorId = static_cast<int>(v + 1);
        x.VendorName = vs[v].name;
        x.Contact1 = "Sales Desk";
        x.City = vs[v].city;
        x.Phone = vs[v].phone;
        x.Country = "USA";
        inv.VendorList->SaveVendor(x.VendorId, x);
    }
    // Ids 1, 2 and 3 follow this array; the ItemTypeID choice for each item relies on that order.
    const char* types[] = {"Standard", "Case", "Sold by Weight"};
    for (int t = 1; t <= 3; ++t) {
        store::tInventoryItemType x;
        x.ItemTypeID = t;
        x.ItemTypeName = types[t - 1];
        // Only the weighed type allows fractional quantities.
        if (t == 3) x.FractionalItem = true;
        inv.ItemTypeList->SaveItemType(t, x);
    }
    // Six locations, matching the 1 + d % 6 used in planItems.
    const char* locations[] = {"Aisle 1", "Aisle 2", "Aisle 3", "Cooler", "Aisle 4", "Back Room"};
    for (int l = 1; l <= 6; ++l) {
        store::tInventoryLocation x;
        x.LocationId = l;
        x.LocationName = locations[l - 1];
        inv.LocationList->SaveLocation(l, x);
    }

    // Counts super items across all cases and facilities; it also becomes each new super item's
    // id.
    int superId = 0;
    for (const ItemPlan& p : items) {
        // One item record per PLU per facility, so itemRecords ends at items * facilities.
        for (int f = 1; f <= o.facilities; ++f) {
            store::tInventoryItem x;
            x.ItemID = p.plu;
            x.FacilityID = f;
            x.ItemName = p.name;
            // 2 for a case, 3 for a weighed item, else 1.
            x.ItemTypeID = p.isCase ? 2 : p.weighed ? 3 : 1;
            x.DepartmentID = p.department;
            x.PrimaryVendorID = p.vendor;
            x.LocationID = p.location;
            x.Mfg = vs[static_cast<size_t>(p.vendor - 1)].name;
            // PLU 1001 gives 7007, i.e. "M7007"; the modulo keeps at most five digits.
            x.MfgsID = "M" + std::to_string(static_cast<long long>(p.plu) * 7 % 100000);
            x.Price1 = p.price;
            x.DefaultCost = p.cost;
            x.SalesUnit = p.salesUnit;
            x.FractionalItem = p.weighed;
            x.ReOrderUnit1 = p.isCase ? "Case" : "Each";
            x.PackageQty1 = 1;
            if (p.fromCase != 0) {
                // Replenished from its case when the shelf runs low.
                x.LowPoint = true;
                // Refilled 12 at a time from its case, which is the PLU in ReOrderFromID.
                x.ReOrderPoint = 4;
                x.ReOrderQty = 12;
                x.ReOrderFromID = p.fromCase;
            } else {
                // Cases reorder 4 at 1 on hand; other single items reorder 24 at 6.
                x.ReOrderPoint = p.isCase ? 1 : 6;
                x.ReOrderQty = p.isCase ? 4 : 24;
                // Cases are ordered from their vendor when the back room runs
                // low; some single items are on a standing order.
                x.LowPoint = p.isCase;
                // PLUs divisible by 5, such as 1005 and 1010, get a standing order of 12.
                if (!p.isCase && static_cast<long long>(p.plu) % 5 == 0) {
                    x.Standing = true;
                    x.StandingQty = 12;
                }
            }
            // A few items at each store have gone out of the range.
            if (!p.isCase && p.fromCase == 0 && r.chance(2)) x.ItemStatus = store::storedStatus(store::ItemState::Inactive);
            // Saved under its facility and PLU.
            inv.ItemList->SaveItem(f, x, p.plu);
            ++s.itemRecords;
        }
        if (p.isCase) {
            // A super item per store: the super item window keeps all the
            // components of one super item in one facility.
            const std::string base = p.name.substr(0, p.name.rfind(" Case "));  // the single unit's name
            for (int f = 1; f <= o.facilities; ++f) {
                ++superId;
                store::tInventorySuperItem si;
                si.SuperItemId = superId;
                const std::string at = " (Store " + std::to_string(f) + ")";
                // The name is kept within 30 characters: " (Store 1)" is 10 characters, so the
                // base is cut to 20, and from store 10 on it is cut to 19.
                si.SuperItemName = base.substr(0, 30 - at.size()) + at;
                inv.SuperItemList->SaveSuperItem(superId, si);
                // Two components per super item, the case and its single unit, both at facility f.
                for (double kid : {p.plu, p.caseOf}) {
                    store::tInventorySuperKids k{superId, kid, f};
                    inv.SuperItemList->SuperKidsList.SaveSuperKids(superId, kid, f, k);
                }
            }
        }
    }
    // Equals the number of cases times the number of facilities.
    s.superItems = superId;
    tx.commit();
}

// The time of entry i of n: spread evenly over the shop hours (9:00 to
// 19:00) of the days, whole seconds while they are far enough apart.
Timestamp entryTime(const SampleOptions& o, long long i, long long n) {
    // Ten shop hours in milliseconds, 36,000,000.
    constexpr long long kShopMs = 10LL * 3600 * 1000;
    const long long total = kShopMs * o.days;
    // Entry i sits at i/n of all shop time, computed in 128 bits. For 100 days and 150 entries,
    // total is 3.6e9 ms and entry 75 falls at 1.8e9.
    long long off = n > 0 ? static_cast<long long>((static_cast<__int128>(total) * i) / n) : 0;
    // Offsets are cut to whole seconds when entries are at least 2 s apart; in the example above
    // they are 24,000,000 ms apart.
    if (n > 0 && total / n >= 2000) off -= off % 1000;
    // The offset splits into a day and a time within that day's window: 1.8e9 is day 50 at the
    // window's start.
    const long long day = off / kShopMs;
    return o.start + day * kMsPerDay + off % kShopMs;
}

// Posts the ledger through LedgerService, one transaction per entry. Before writing a line it
// reads current stock, so sales, losses and transfers never take more than is on hand.
class LedgerWriter {
public:
    LedgerWriter(tInventory& inv, const SampleOptions& o, const std::vector<ItemPlan>& items, Random& r)
        : inv_(inv), o_(o), items_(items), r_(r), ledger_(inv) {}

    // Total lines posted; it is added to only after an entry's transaction commits.
    long long lines = 0;

    // The first min(n, facilities) entries give each facility its opening stock, and entry n * 85
    // / 100 is the physical count. For n = 150 with three facilities, entries 0 to 2 are openings
    // and entry 127 is the count. Below 10 entries, or when opening covers countAt, no count is
    // taken.
    void write(long long n, Progress* progress) {
        const long long opening = std::min<long long>(n, o_.facilities);
        const long long countAt = n >= 10 ? n * 85 / 100 : -1;
        for (long long i = 0; i < n; ++i) {
            const Timestamp at = entryTime(o_, i, n);
            if (i < opening)
                openingStock(static_cast<int>(i + 1), at);
            else if (i == countAt)
                physicalCount(at);
            else
                randomEntry(at);
            // Progress is updated every 16 entries.
            if (progress && i % 16 == 0) progress->setPosition(i);
        }
    }

private:
    PostingContext& p() { return ledger_.posting(); }
    // A random facility id, 1 to facilities inclusive.
    int facility() { return r_.between(1, o_.facilities); }

    std::optional<PostingItem> item(int facility, double plu) { return p().GetItem(facility, plu); }
    // Requires the item to exist and be Active, so inactive items are skipped by every entry type.
    bool active(const std::optional<PostingItem>& x) { return x && x->ItemStatus == store::storedStatus(store::ItemState::Active); }

    // Distinct item indexes.
    std::vector<size_t> pickItems(int count) {
        // count is clamped so the rejection loop below can always find enough distinct indexes.
        count = std::min<int>(count, static_cast<int>(items_.size()));
        std::vector<size_t> out;
        while (static_cast<int>(out.size()) < count) {
            size_t k = static_cast<size_t>(r_.between(0, static_cast<int>(items_.size()) - 1));
            if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
        }
        return out;
    }

    // Whole units from lo to hi; weighed items move in quarter pounds, so quantity(x, 1, 6) gives
    // 1.0 to 6.0 in steps of 0.25.
    double quantity(const ItemPlan& x, int lo, int hi) {
        if (!x.weighed) return r_.between(lo, hi);
        return r_.between(lo * 4, hi * 4) / 4.0;  // quarter pounds
    }

    // Creates the entry, with the descriptor only when one is given, adds every line, then calls
    // commitAndMark before committing the transaction. this->lines names the member, since the
    // parameter hides it.
    void post(EntryType type, Timestamp at, const std::vector<LedgerLine>& lines, const char* descriptor = nullptr) {
        db::Transaction tx(inv_.session().db());
        auto h = descriptor ? ledger_.createEntry(type, std::string(descriptor), at) : ledger_.createEntry(type, std::nullopt, at);
        for (const auto& l : lines) ledger_.addLine(h.LedgerID, l);
        commitAndMark(ledger_, h.LedgerID);
        tx.commit();
        this->lines += static_cast<long long>(lines.size());
    }

    // Receives every planned item at facility f: cases 2 to 6, singles fed from a case exactly 12,
    // others 10 to 40. Each amount is typical cost times quantity rounded to cents.
    void openingStock(int f, Timestamp at) {
        std::vector<LedgerLine> lines;
        for (const ItemPlan& x : items_) {
            ReceiveLine l;
            l.Facility = f;
            l.ItemID = x.plu;
            l.ReceiveQ = x.isCase ? r_.between(2, 6) : x.fromCase ? 12 : quantity(x, 10, 40);
            l.TotalAmount = toCents(x.cost.mulQty(l.ReceiveQ));
            lines.push_back(l);
        }
        post(EntryType::Receive, at, lines, "Opening Stock");
    }

    // Roll 1 to 46 gives a sale, 47 to 72 a receipt, 73 to 82 an adjustment, and 83 to 96 a
    // transfer when there are two or more facilities. Anything else tries a super transfer and
    // falls back to a sale.
    void randomEntry(Timestamp at) {
        const int roll = r_.between(1, 100);
        const bool canTransfer = o_.facilities >= 2;
        if (roll <= 46) return sales(at);
        if (roll <= 72) return receive(at);
        if (roll <= 82) return adjust(at);
        if (roll <= 96 && canTransfer) return transfer(at);
        if (superTransfer(at)) return;
        sales(at);
    }

    // Sells 6 to 24 distinct items at one facility, skipping inactive or empty ones; cases sell
    // one at a time. When nothing is sellable a receipt is posted instead.
    void sales(Timestamp at) {
        const int f = facility();
        std::vector<LedgerLine> lines;
        for (size_t k : pickItems(r_.between(6, 24))) {
            const ItemPlan& x = items_[k];
            auto cur = item(f, x.plu);
            if (!active(cur) || cur->QuantityOnHand <= 0) continue;
            SalesLine l;
            l.FacilityID = f;
            l.ItemID = x.plu;
            // Capped at quantity on hand, so a sale never drives stock negative.
            l.SalesQty = std::min(quantity(x, 1, x.isCase ? 1 : 6), cur->QuantityOnHand);
            l.SalesAmt = toCents(x.price.mulQty(l.SalesQty));
            lines.push_back(l);
        }
        if (!lines.empty()) post(EntryType::Sales, at, lines);
        else receive(at);
    }

    // Receives 4 to 18 picked items from one vendor; items of other vendors are kept only 25
    // percent of the time.
    void receive(Timestamp at) {
        const int f = facility();
        const int vendor = r_.between(1, static_cast<int>(vendorSpecs().size()));
        std::vector<LedgerLine> lines;
        for (size_t k : pickItems(r_.between(4, 18))) {
            const ItemPlan& x = items_[k];
            if (x.vendor != vendor && !r_.chance(25)) continue;
            if (!active(item(f, x.plu))) continue;
            ReceiveLine l;
            l.Facility = f;
            l.ItemID = x.plu;
            l.ReceiveQ = x.isCase ? r_.between(1, 4) : quantity(x, 6, 36);
            // Prices move a little from delivery to delivery.
            const long long unit = x.cost.units() * r_.between(94, 108) / 100 / 100 * 100;
            l.TotalAmount = toCents(Money::fromUnits(unit).mulQty(l.ReceiveQ));
            lines.push_back(l);
        }
        // Every receipt has a line: the fallback takes 12 of the first planned item at its typical
        // cost, with no shift.
        if (lines.empty()) {
            const ItemPlan& x = items_[0];
            ReceiveLine l;
            l.Facility = f;
            l.ItemID = x.plu;
            l.ReceiveQ = 12;
            l.TotalAmount = x.cost.mulQty(12);
            lines.push_back(l);
        }
        post(EntryType::Receive, at, lines);
    }

    // One to three items. When 2 or more are on hand, 80 percent are losses capped at the quantity
    // on hand; the rest are positive finds. When no picked item is active a sale is posted
    // instead.
    void adjust(Timestamp at) {
        static const std::vector<const char*> losses = {"Damaged", "Expired", "Breakage", "Shrinkage",
                                                        "Spoiled"};
        const int f = facility();
        std::vector<LedgerLine> lines;
        for (size_t k : pickItems(r_.between(1, 3))) {
            const ItemPlan& x = items_[k];
            auto cur = item(f, x.plu);
            if (!active(cur)) continue;
            AdjustLine l;
            l.Facility = f;
            l.ItemID = x.plu;
            if (cur->QuantityOnHand >= 2 && r_.chance(80)) {
                l.AdjustQ = -std::min(quantity(x, 1, 3), cur->QuantityOnHand);
                l.Reason = r_.pick(losses);
            } else {
                l.AdjustQ = quantity(x, 1, 4);
                l.Reason = "Found in back room";
            }
            lines.push_back(l);
        }
        if (!lines.empty()) post(EntryType::Adjust, at, lines);
        else sales(at);
    }

    void transfer(Timestamp at) {
        const int from = facility();
        int to = facility();
        // Moves to the next facility, wrapping around: from 3 of 3 goes to 1. This needs at least
        // two facilities, which randomEntry checks.
        if (to == from) to = from % o_.facilities + 1;
        std::vector<LedgerLine> lines;
        for (size_t k : pickItems(r_.between(1, 5))) {
            const ItemPlan& x = items_[k];
            auto src = item(from, x.plu);
            // Both ends must be active and the source must hold at least 4.
            if (!active(src) || !active(item(to, x.plu)) || src->QuantityOnHand < 4) continue;
            TransferLine l;
            l.FromFacility = from;
            l.ToFacility = to;
            l.ItemID = x.plu;
            // A quarter of what is on hand, rounded down: 10 on hand moves 2.
            l.TransferQty = std::floor(src->QuantityOnHand / 4);
            l.CostPer = currentCostMarker();
            lines.push_back(l);
        }
        if (!lines.empty()) post(EntryType::Transfer, at, lines);
        else receive(at);
    }

    // Up to eight random draws look for an active case with at least one on hand at one facility.
    // One case is moved into its single unit through their super item. It returns false when no
    // draw fits, and randomEntry then posts a sale.
    bool superTransfer(Timestamp at) {
        const int f = facility();
        for (int tries = 0; tries < 8; ++tries) {
            const ItemPlan& x = items_[static_cast<size_t>(r_.between(0, static_cast<int>(items_.size()) - 1))];
            if (!x.isCase) continue;
            auto c = item(f, x.plu);
            if (!active(c) || c->QuantityOnHand < 1) continue;
            SuperManualTransferLine l;
            l.FromItemID = x.plu;
            l.ToItemID = x.caseOf;
            l.FacilityID = f;
            l.TransferQty = 1;
            l.CostPer = currentCostMarker();
            post(EntryType::SuperManualTransfer, at, {l});
            return true;
        }
        return false;
    }

    // Counts up to 40 active items at one facility. 60 percent match the rounded quantity on hand;
    // the rest shift by -2 to +1, floored at 0. For example 7.25 rounds to 7, and a shift of -2
    // gives 5.
    void physicalCount(Timestamp at) {
        const int f = facility();
        std::vector<LedgerLine> lines;
        for (size_t k : pickItems(std::min<int>(40, static_cast<int>(items_.size())))) {
            const ItemPlan& x = items_[k];
            auto cur = item(f, x.plu);
            if (!active(cur)) continue;
            PhysicalLine l;
            l.FacilityID = f;
            l.ItemID = x.plu;
            const double shift = r_.chance(60) ? 0 : r_.between(-2, 1);
            l.New.Qty = std::max(0.0, std::round(cur->QuantityOnHand) + shift);
            l.CostPer = currentCostMarker();
            lines.push_back(l);
        }
        post(EntryType::Physical, at, lines);
    }

    // References to data owned by fillSampleStore, which must outlive the writer.
    tInventory& inv_;
    const SampleOptions& o_;
    const std::vector<ItemPlan>& items_;
    Random& r_;
    LedgerService ledger_;
};

// Each entry's commit would show a progress window of its own; the sample
// shows one for the whole ledger instead. Messages still reach the user.
class QuietFrontend : public Frontend {
public:
    // Installs itself as the frontend for its lifetime; the destructor puts outer back.
    explicit QuietFrontend(Frontend& outer) : outer_(outer) { setFrontend(this); }
    // Installing the fallback itself behaves as having none installed.
    ~QuietFrontend() override { setFrontend(&outer_); }
    // Not copyable, since each copy's destructor would reinstall outer.
    QuietFrontend(const QuietFrontend&) = delete;
    QuietFrontend& operator=(const QuietFrontend&) = delete;

    // Messages, wait notices and event processing pass straight to the outer frontend.
    int showMessage(const std::string& m, MsgType t, int b) override { return outer_.showMessage(m, t, b); }
    // Each commit's progress window becomes a Silent one that ignores every call.
    std::unique_ptr<Progress> createProgress(const std::string&) override { return std::make_unique<Silent>(); }
    void showWait(const std::string& m) override { outer_.showWait(m); }
    void closeWait() override { outer_.closeWait(); }
    void processEvents() override { outer_.processEvents(); }

private:
    struct Silent : Progress {
        void setCaption(const std::string&) override {}
        void setRange(long long, long long) override {}
        void setPosition(long long) override {}
    };
    Frontend& outer_;
};

// True as soon as any of the three tables exists and has a row; missing tables are skipped.
bool holdsRecords(db::Database& db) {
    for (const char* t : {"tInventoryFacilityList", "tInventoryItemList", "tInventoryLedger"}) {
        if (!db.tableExists(t)) continue;
        auto v = db.scalar(std::string("SELECT count(*) FROM ") + db::Database::quote(t));
        if (v && std::get<std::int64_t>(*v) > 0) return true;
    }
    return false;
}

}  // namespace

// Index 0 gives 1001, index 1 gives 1002, and so on.
double samplePlu(int index) { return 1001.0 + index; }

void checkSampleOptions(const SampleOptions& o) {
    // Throws on the first option out of its inclusive range, e.g. "--facilities must be between 1
    // and 50, not 0".
    auto range = [](const char* name, long long v, long long lo, long long hi) {
        if (v < lo || v > hi)
            throw SampleStoreError(std::string(name) + " must be between " + std::to_string(lo) + " and " +
                                   std::to_string(hi) + ", not " + std::to_string(v));
    };
    range("--facilities", o.facilities, 1, 50);
    range("--items", o.items, 10, 200000);
    range("--entries", o.entries, 0, 1000000);
    range("--days", o.days, 1, 3650);
}

// Checks the options, refuses a database that already holds records, then plans items, writes
// master data and posts the ledger with one shared Random. It ends by saving totals.
SampleSummary fillSampleStore(tInventory& inv, const SampleOptions& o) {
    checkSampleOptions(o);
    auto& db = inv.session().db();
    inv.OpenTable();
    if (holdsRecords(db))
        throw SampleStoreError("The data directory " + inv.dataDirectory().string() +
                               " already holds records; the sample store is made only in an empty one");
    Random r(o.seed);
    SampleSummary s;
    s.facilities = o.facilities;
    s.items = o.items;
    const auto items = planItems(o.items, static_cast<int>(vendorSpecs().size()), r);
    std::unique_ptr<Progress> progress;
    // The range is at least 1, so zero entries still gives a non-empty range. The window is made
    // before QuietFrontend replaces the frontend.
    if (o.progress) progress = makeProgress("Creating the Sample Store", 0, std::max(o.entries, 1));
    writeMasterData(inv, o, items, r, s);
    Frontend& outer = frontend();
    // It stays installed until the function returns, so saveTotals also runs under it.
    QuietFrontend quiet(outer);
    LedgerWriter w(inv, o, items, r);
    w.write(o.entries, progress.get());
    s.entries = o.entries;
    s.lines = w.lines;
    inv.saveTotals();
    return s;
}

}  // namespace arvo::entry
