// A data directory with a root object and a ledger service, and helpers to
// make items, kids and layers and to read the state back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Inventory.h"
#include "costing/Ledger.h"
#include "store/ItemList.h"
#include "store/SuperItemList.h"
#include "support/TestEnv.h"

namespace arvo::costing::test {

// Parses money text, so expected values in tests read as written amounts such as "3.00".
inline Money M(const char* text) { return Money::parse(text); }

// A layer as the tests write it: quantity, amount, cost per unit.
struct L {
    // Compared with exact ==, so an expected quantity must be the very double the code stores.
    double q;
    const char* amount;
    const char* cost;
    bool operator==(const Layer& l) const { return q == l.Quantity && M(amount) == l.Amount && M(cost) == l.CostPerUnit; }
};

// Writes each layer as "[quantity amount @cost]" for failure messages.
inline std::string show(const std::vector<Layer>& layers) {
    std::string s;
    for (const auto& l : layers)
        s += "[" + std::to_string(l.Quantity) + " " + l.Amount.toString() + " @" + l.CostPerUnit.toString() + "] ";
    return s;
}

// Layers must match in count and in order; on failure the message prints both lists.
inline ::testing::AssertionResult sameLayers(const std::vector<L>& want, const std::vector<Layer>& have) {
    bool ok = want.size() == have.size();
    // ok is part of the loop condition, so the loop stops at the first unequal layer.
    for (size_t i = 0; ok && i < want.size(); ++i) ok = want[i] == have[i];
    if (ok) return ::testing::AssertionSuccess();
    std::string w;
    for (const auto& l : want) w += "[" + std::to_string(l.q) + " " + l.amount + " @" + l.cost + "] ";
    return ::testing::AssertionFailure() << "want " << w << "\n have " << show(have);
}

class CostingTest : public ::testing::Test {
protected:
    // ledger holds *inv, and members are built in declaration order (env, inv, ledger) and
    // destroyed in reverse, so ledger goes before inv and env outlasts both.
    CostingTest() : inv(std::make_unique<tInventory>()), ledger(std::make_unique<LedgerService>(*inv)) {
        // Every test starts under FIFO costing unless it sets another method.
        p().setCosting(Costing::FIFO);
    }

    db::Database& db() { return inv->session().db(); }
    PostingContext& p() { return ledger->posting(); }

    // The name uses the whole-number part of the id: item 1001 becomes "Item 1001". setup may
    // change any field before the save.
    void addItem(int facility, double item, const std::function<void(store::tInventoryItem&)>& setup = {}) {
        store::tInventoryItem r;
        r.ItemID = item;
        r.FacilityID = facility;
        r.ItemName = "Item " + std::to_string(static_cast<long long>(item));
        if (setup) setup(r);
        inv->ItemList->SaveItem(facility, r, item);
    }
    void addKid(int superItem, double item, int facility) {
        store::tInventorySuperKids k{superItem, item, facility};
        inv->SuperItemList->SuperKidsList.SaveSuperKids(superItem, item, facility, k);
    }
    PostingItem item(int facility, double id) { return p().requireItem(facility, id); }
    std::vector<Layer> fifo(int facility, double id) { return p().FifoList(facility).layers(id); }
    std::vector<Layer> lifo(int facility, double id) { return p().LifoList(facility).layers(id); }

    // An entry with lines, committed.
    CommitResult post(EntryType type, std::vector<LedgerLine> lines, std::optional<Timestamp> at = std::nullopt) {
        // lastEntry is set before the commit, so it names the entry even when the commit reports a
        // failure.
        auto h = ledger->createEntry(type, std::nullopt, at);
        for (auto& l : lines) ledger->addLine(h.LedgerID, l);
        lastEntry = h.LedgerID;
        return ledger->commit(h.LedgerID);
    }

    arvo::test::TestEnv env;
    std::unique_ptr<tInventory> inv;
    std::unique_ptr<LedgerService> ledger;
    std::int64_t lastEntry = 0;
};

// Every table of the database with every row, as text: for comparing the
// whole state before and after.
inline std::string dumpDatabase(db::Database& db) {
    std::string out;
    std::vector<std::string> tables;
    {
        // Tables are read in name order and rows in rowid order, so two dumps of the same state
        // give the same text.
        auto st = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
        while (st.step()) tables.push_back(st.getText(0));
    }
    for (const auto& t : tables) {
        out += "== " + t + "\n";
        auto st = db.prepare("SELECT * FROM " + db::Database::quote(t) + " ORDER BY rowid");
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                auto v = st.getValue(c);
                if (std::holds_alternative<std::monostate>(v))
                    out += "NULL";
                else if (auto* i = std::get_if<std::int64_t>(&v))
                    out += std::to_string(*i);
                else if (auto* d = std::get_if<double>(&v)) {
                    char buf[40];
                    // %.17g prints enough digits to tell apart any two different doubles: 0.1
                    // prints as 0.10000000000000001.
                    std::snprintf(buf, sizeof buf, "%.17g", *d);
                    out += buf;
                } else
                    out += std::get<std::string>(v);
                // Every value, the last of a row included, ends with '|'.
                out += '|';
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace arvo::costing::test
