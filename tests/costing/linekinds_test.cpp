// The one description of each kind of ledger line: every kind is described
// once, the columns it names are its table's, and a line written through it
// reads back the same, whole and as the replay's read-ahead reads it.
#include <set>

#include "CostingFixture.h"
#include "costing/LineKinds.h"
#include "store/Catalogue.h"

namespace arvo::costing::test {
namespace {

using kinds::LineKind;

// Checks the list of kinds against the LedgerLine variant: one kind per alternative, no entry type
// or table named twice, and lineKind(type) must return the very element of the list, since
// addresses are compared and a copy would fail.
TEST(LineKinds, EveryKindOfLineIsDescribedExactlyOnce) {
    const auto& all = kinds::lineKinds();
    ASSERT_EQ(all.size(), std::variant_size_v<LedgerLine>);
    std::set<EntryType> types;
    std::set<std::string> tables;
    for (const LineKind& k : all) {
        EXPECT_TRUE(types.insert(k.type).second) << "type " << static_cast<int>(k.type) << " twice";
        EXPECT_TRUE(tables.insert(k.table).second) << k.table << " twice";
        EXPECT_EQ(&kinds::lineKind(k.type), &k);
    }
    // With the size check and distinct types, finding each of 1 to 6 means the kinds cover exactly
    // the entry types 1 to 6.
    for (int t = 1; t <= 6; ++t) EXPECT_TRUE(types.count(static_cast<EntryType>(t))) << "type " << t << " missing";
    // 7 lies past the last type, so the lookup must throw PostingError rather than hand back some
    // other kind.
    EXPECT_THROW(kinds::lineKind(static_cast<EntryType>(7)), PostingError);
}

// One case per kind: a line with distinct values in every column, and the function that blanks the
// fields the read-ahead leaves unread.
struct KindCase {
    const char* name;
    LedgerLine line;  // every field set, apart from LedgerID and the key
    // Clears what the read-ahead does not read (fields for display).
    void (*notRead)(LedgerLine&);
};

// gtest prints a parameter through PrintTo, so failures name the kind.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// Gives each value set its own numbers so a swapped column shows: values(3) has Qty 3.5 and 31 to
// 36 units in the six money fields, in the order assigned.
ValueSet values(int n) {
    ValueSet v;
    v.Qty = n + 0.5;
    v.CostPerFifo = Money::fromUnits(n * 10 + 1);
    v.CostPerLifo = Money::fromUnits(n * 10 + 2);
    v.CostPerAvg = Money::fromUnits(n * 10 + 3);
    v.AmtFifo = Money::fromUnits(n * 10 + 4);
    v.AmtLifo = Money::fromUnits(n * 10 + 5);
    v.AmtAvg = Money::fromUnits(n * 10 + 6);
    return v;
}

// Sales leaves SalesAmt unread and Adjust leaves Reason and Amount unread; the other kinds'
// notRead changes nothing.
const KindCase kCases[] = {
    {"Receive", ReceiveLine{0, 0, 3, 101.5, 2.25, Money::fromUnits(123456), values(1), values(2)},
     [](LedgerLine&) {}},
    {"Sales", SalesLine{0, 0, 4, 102, 1.5, Money::fromUnits(99900), values(3), values(4)},
     [](LedgerLine& l) { std::get<SalesLine>(l).SalesAmt = {}; }},
    {"Adjust",
     AdjustLine{0, 0, 5, 103, "Breakage", -2, Money::fromUnits(12500), Money::fromUnits(25000), values(5), values(6)},
     [](LedgerLine& l) {
         auto& a = std::get<AdjustLine>(l);
         a.Reason.clear();
         a.Amount = {};
     }},
    {"Physical", PhysicalLine{0, 0, 104, 6, Money::fromUnits(35000), values(7), values(8)}, [](LedgerLine&) {}},
    {"Transfer",
     TransferLine{0, 0, 1, 2, 105, 4, Money::fromUnits(7500), values(9), values(10), values(11), values(12)},
     [](LedgerLine&) {}},
    {"SuperManualTransfer",
     SuperManualTransferLine{0, 0, 106, 107, 3, 106, 2, Money::fromUnits(15000), values(13), values(14), values(15),
                             values(16)},
     [](LedgerLine&) {}},
};

class LineKindTest : public CostingTest, public ::testing::WithParamInterface<KindCase> {};

// Collects every column name the kind's description uses (key, order columns, each side's item and
// facility, the seven columns of its before and after sets, the posted columns) and checks each is
// a field of the kind's table.
TEST_P(LineKindTest, ItsColumnsAreFieldsOfItsTable) {
    const LineKind& k = kinds::lineKind(entryTypeOf(GetParam().line));
    const auto& def = store::table(k.table);
    std::vector<std::string> names{k.key};
    for (const char* f : k.order) names.push_back(f);
    for (const auto& s : k.sides) {
        names.push_back(s.item);
        names.push_back(s.facility);
        for (const auto* set : {s.before, s.after})
            for (const auto* f : {&set->qty, &set->costFifo, &set->costLifo, &set->costAvg, &set->amtFifo,
                                  &set->amtLifo, &set->amtAvg})
                names.push_back(*f);
    }
    // Splits on ", ": for "A, B" the first pass takes "A" and moves past the separator to 3; no
    // separator follows, so find gives npos, min clamps it to the length, "B" is taken and from
    // passes the end.
    for (size_t from = 0; from < k.postedColumns.size();) {
        const size_t end = std::min(k.postedColumns.find(", ", from), k.postedColumns.size());
        names.push_back(k.postedColumns.substr(from, end - from));
        from = end + 2;
    }
    for (const auto& n : names) EXPECT_GE(def.fieldIndex(n), 0) << n << " is no field of " << k.table;
    EXPECT_EQ(detailTableName(k.type), std::string(k.table));
}

TEST_P(LineKindTest, ALineReadsBackAsWrittenAndAsTheReadAheadReadsIt) {
    const KindCase& c = GetParam();
    const LineKind& k = kinds::lineKind(entryTypeOf(c.line));
    auto h = ledger->createEntry(k.type);
    // addLine returns the key the line was given; the written case leaves the key and LedgerID
    // unset.
    const std::int64_t key = ledger->addLine(h.LedgerID, c.line);
    LedgerLine want = c.line;
    std::visit(
        [&](auto& l) {
            l.LedgerID = h.LedgerID;
            // The key's member pointer comes from the kind's Layout, so one lambda fills the key
            // of any line type.
            l.*(kinds::Layout<std::decay_t<decltype(l)>>::key.member) = key;
        },
        want);
    const auto lines = ledger->lines(h.LedgerID);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front() == want) << "the line read back differs from the line written";
    // findLine is given the case's line without the IDs and must still match the stored one.
    ASSERT_TRUE(ledger->findLine(h.LedgerID, c.line).has_value());

    // The read-ahead's columns, read by position: what a posting reads, the
    // value sets it recomputes left out (but a count, which is an input).
    auto st = db().prepare("SELECT " + k.postedColumns + " FROM " + db::Database::quote(k.table) + " WHERE LedgerID = ?1");
    st.bind(1, h.LedgerID);
    ASSERT_TRUE(st.step());
    // withLineType turns the runtime entry type into the line struct, so readPostedLine<L> can
    // read the selected columns by position.
    const LedgerLine posted = kinds::withLineType<LedgerLine>(
        k.type, [&]<class L>(std::type_identity<L>) -> LedgerLine { return kinds::readPostedLine<L>(st); });
    LedgerLine expected = want;
    c.notRead(expected);
    std::visit(
        [&](auto& l) {
            using L = std::decay_t<decltype(l)>;
            for (const auto& s : kinds::Layout<L>::sides) {
                // The count is taken before the sets are cleared, because clearing wipes it.
                const double count = (l.*(s.after)).Qty;
                l.*(s.before) = {};
                l.*(s.after) = {};
                if (kinds::Layout<L>::countIsInput) (l.*(s.after)).Qty = count;
            }
        },
        expected);
    EXPECT_TRUE(posted == expected) << "the read-ahead reads another line";
}

// Each instance is named after its kind.
INSTANTIATE_TEST_SUITE_P(Kinds, LineKindTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arvo::costing::test
