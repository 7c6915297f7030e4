/*
 * Checks how item find criteria become bound SQL conditions, how item lists sort, page and locate
 * rows, and how prices are derived from cost. The fixture saves nine items whose names hold
 * quotes, wildcards, a backslash and non-ASCII letters. Most tests build a ListQuery over the item
 * table, apply criteria or an order, then compare the generated SQL text and the rows it returns.
 * The pricing tests first check priceFromCost on fixed numbers, then check that updatePrices
 * follows the costing system and writes no item when any item fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/CostingSystem.h"
#include "maintenance/ItemQueries.h"
#include "maintenance/ListQuery.h"
#include "platform/Session.h"
#include "store/ItemList.h"
#include "support/TestEnv.h"

using namespace arvo;
using namespace arvo::maint;
using store::tInventoryItem;

namespace {

// Members are built in declaration order: env first, then a session on its data directory, then
// the item list on that session. A reordering would hand the session a directory that does not
// exist yet.
class ItemQueriesTest : public ::testing::Test {
protected:
    test::TestEnv env;
    Session session{env.dataDir()};
    store::tInventoryItemList items{session};

    void SetUp() override {
        // Each pair of names differs in one character that LIKE treats specially: "50% Off Soda"
        // against "500 Off Soda", and "A_B Mints" against "AxB Mints". A name search can then
        // match the escaped one alone only if the wildcard is taken literally.
        struct Row {
            double id;
            int facility;
            const char* name;
            const char* comment;
        } rows[] = {
            {1, 1, "O'Brien Ale", ""},    {2, 1, "12\" Pizza", "x"},     {3, 2, "50% Off Soda", ""},
            {4, 2, "500 Off Soda", "y"},  {5, 1, "A_B Mints", ""},       {6, 1, "AxB Mints", ""},
            {7, 2, "Müller Bräu", ""},    {8, 1, "Back\\slash Gum", ""}, {9, 3, "Cola", "Cold"},
        };
        for (const Row& r : rows) {
            tInventoryItem i;
            i.ItemID = r.id;
            i.FacilityID = r.facility;
            i.ItemName = r.name;
            i.Comment1 = r.comment;
            // Every item gets the same Price2, so the money case expects all nine rows.
            i.Price2 = Money::parse("1.25");
            // Only item 9 is standing, which the yes/no case relies on.
            i.Standing = r.id == 9;
            // Odd ids get vendor 7 and even ids get 0. At facility 1 the odd ids are 1 and 5,
            // which the vendor case expects.
            i.PrimaryVendorID = static_cast<int>(r.id) % 2 ? 7 : 0;
            // Item 4 alone has status 2, so the status criterion narrows the combined case to it.
            i.ItemStatus = r.id == 4 ? 2 : 0;
            items.SaveItem(r.facility, i, r.id);
        }
    }

    // Keys are ItemID then FacilityID. itemFindOrder produces the ORDER BY clause that the
    // parameterised test expects.
    ListQuery query() { return ListQuery(*items.GetTable(), items.definition(), {"ItemID", "FacilityID"}, itemFindOrder()); }

    // Reads up to 1000 rows from offset 0. ItemID comes back as a double, so it is cast to an int.
    // The row total must equal count() under the same criteria, so both statements have to build
    // the same WHERE clause.
    std::vector<int> idsFound(const ItemFindCriteria& c) {
        ListQuery q = query();
        q.setCriteria(itemFindCriteria(c));
        std::vector<int> out;
        const int col = q.definition().fieldIndex("ItemID");
        for (auto& r : q.rows(0, 1000)) out.push_back(static_cast<int>(std::get<double>(r[col])));
        EXPECT_EQ(static_cast<std::int64_t>(out.size()), q.count());
        return out;
    }
};

// Searches the find fields by label. When the label is missing, the failure is recorded without
// stopping the test and -1 is returned.
int fieldIndex(const char* label) {
    const auto& f = itemFindFields();
    for (size_t i = 0; i < f.size(); ++i)
        if (std::string(f[i].label) == label) return static_cast<int>(i);
    ADD_FAILURE() << "no field " << label;
    return -1;
}

// The expected WHERE text starts with a space. It is empty when no criterion is set, because the
// test cuts the SQL between the FROM clause and ORDER BY.
struct FindCase {
    const char* name;
    ItemFindCriteria criteria;
    const char* where;  // the WHERE clause built
    std::vector<int> ids;
};

// Makes gtest print only the case name instead of dumping the struct's bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// Sets only the field index. Callers then fill in whichever of text, number, yes or id the field's
// kind uses.
FieldCriterion field(const char* label) {
    FieldCriterion f;
    f.field = fieldIndex(label);
    return f;
}

std::vector<FindCase> findCases() {
    auto text = [](const char* label, std::string t) {
        FieldCriterion f = field(label);
        f.text = std::move(t);
        return f;
    };
    // c is reset to none before each case, so no criterion carries over from the previous case.
    ItemFindCriteria none;
    std::vector<FindCase> cases;
    cases.push_back({"NoCriteriaListsEveryItemByItemAndFacility", none, "", {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    ItemFindCriteria c;
    c.name = "o'brien";
    // The lower-case "o'brien" still finds "O'Brien Ale": both sides go through arvo_upper, and
    // the text is bound to the placeholder rather than written into the SQL.
    cases.push_back({"SingleQuoteInAName", c, " WHERE arvo_upper(\"ItemName\") LIKE ? ESCAPE '\\'", {1}});
    c = none;
    c.name = "12\"";
    cases.push_back({"DoubleQuoteInAName", c, " WHERE arvo_upper(\"ItemName\") LIKE ? ESCAPE '\\'", {2}});
    c = none;
    c.name = "50%";
    // "50%" must not also match "500 Off Soda", so the percent sign has to be escaped before it is
    // bound.
    cases.push_back({"PercentMatchesItselfOnly", c, " WHERE arvo_upper(\"ItemName\") LIKE ? ESCAPE '\\'", {3}});
    c = none;
    c.name = "a_b";
    cases.push_back({"UnderscoreMatchesItselfOnly", c, " WHERE arvo_upper(\"ItemName\") LIKE ? ESCAPE '\\'", {5}});
    c = none;
    c.name = "k\\s";
    // The C++ literal is k, backslash, s. It matches "Back\slash Gum" only because the escape
    // character itself is escaped.
    cases.push_back({"BackslashMatchesItself", c, " WHERE arvo_upper(\"ItemName\") LIKE ? ESCAPE '\\'", {8}});
    c = none;
    c.name = "MÜLLER BRÄU";
    // The upper-case search finds the lower-case stored umlauts, so arvo_upper folds letters
    // beyond ASCII.
    cases.push_back({"NonAsciiWithoutRegardToCase", c, " WHERE arvo_upper(\"ItemName\") LIKE ? ESCAPE '\\'", {7}});
    c = none;
    c.name = "'; DROP TABLE tInventoryItemList; --";
    cases.push_back({"SqlInANameIsJustText", c, " WHERE arvo_upper(\"ItemName\") LIKE ? ESCAPE '\\'", {}});
    c = none;
    c.itemId = 4;
    c.name = "soda";
    c.facility = 2;
    c.status = 2;
    // All four criteria are joined with AND in this fixed order: id, name, facility, status. Item
    // 4 ("500 Off Soda", facility 2, status 2) is the only match.
    cases.push_back({"EveryCriterionInOrder", c,
                     " WHERE \"ItemID\" = ? AND arvo_upper(\"ItemName\") LIKE ? ESCAPE '\\' AND \"FacilityID\" = ? AND "
                     "\"ItemStatus\" = ?",
                     {4}});
    c = none;
    c.field = text("Comment 1", "");
    // An empty text becomes a blank test with no parameter. Items 2, 4 and 9 have comments and are
    // left out.
    cases.push_back({"EmptyTextFieldMatchesBlank", c, " WHERE (\"Comment1\" IS NULL OR \"Comment1\" = '')",
                     {1, 3, 5, 6, 7, 8}});
    c = none;
    c.field = text("Comment 1", "col");
    // "col" finds "Cold" despite the case difference. No other comment contains it.
    cases.push_back({"TextFieldContains", c, " WHERE arvo_upper(\"Comment1\") LIKE ? ESCAPE '\\'", {9}});
    c = none;
    c.field = field("Price 2");
    c.field.number = 1.25;
    cases.push_back({"MoneyFieldComparesTheStoredUnits", c, " WHERE \"Price2\" = ?", {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    c = none;
    c.field = field("Standing");
    c.field.yes = true;
    cases.push_back({"YesNoField", c, " WHERE \"Standing\" = ?", {9}});
    c = none;
    c.field = field("Primary Vendor Name");
    c.field.id = 7;
    c.facility = 1;
    // The facility condition comes before the field condition, and the vendor field tests
    // PrimaryVendorID by the id given.
    cases.push_back({"VendorNameTestsTheVendorIdentifier", c,
                     " WHERE \"FacilityID\" = ? AND \"PrimaryVendorID\" = ?", {1, 5}});
    return cases;
}

class ItemFind : public ItemQueriesTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(ItemFind, BuildsBoundConditionsAndFindsExactlyTheRows) {
    const FindCase& c = GetParam();
    ListQuery q = query();
    q.setCriteria(itemFindCriteria(c.criteria));
    const std::string sql = q.selectSql();
    // The WHERE text is taken from the end of the quoted table name up to " ORDER BY ", so the
    // expected strings must match it exactly, spaces included.
    const std::string table = " FROM \"tInventoryItemList\"";
    const auto from = sql.find(table);
    ASSERT_NE(from, std::string::npos) << sql;
    const auto order = sql.find(" ORDER BY ");
    const auto start = from + table.size();
    const std::string rest = sql.substr(start, order - start);
    EXPECT_EQ(rest, c.where);
    EXPECT_EQ(sql.substr(order), " ORDER BY \"ItemID\" ASC, \"FacilityID\" ASC");
    // No text of the user's is in the statement: only its parameters carry it.
    if (!c.criteria.name.empty()) EXPECT_EQ(sql.find(c.criteria.name), std::string::npos);
    // Runs the same criteria against the data, so each case checks both the SQL text and the rows
    // found.
    EXPECT_EQ(idsFound(c.criteria), c.ids);
}

// Names each instance after its case, so failures read as, for example,
// Criteria/ItemFind.SingleQuoteInAName.
INSTANTIATE_TEST_SUITE_P(Criteria, ItemFind, ::testing::ValuesIn(findCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every Name-kind field must directly follow an Identifier-kind field on the same column, so a
// Name field cannot be first. The item type list has 42 fields against the item list's 47.
TEST(ItemFindFields, FortySevenInListOrderEachNameAfterItsIdentifier) {
    const auto& f = itemFindFields();
    ASSERT_EQ(f.size(), 47u);
    EXPECT_STREQ(f.front().label, "Comment 1");
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i].kind == FindKind::Name) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(f[i - 1].kind, FindKind::Identifier) << f[i].label;
            EXPECT_STREQ(f[i - 1].column, f[i].column) << f[i].label;
        }
    EXPECT_EQ(itemTypeFindFields().size(), 42u);
}

TEST(ItemFindFields, ANumberOutOfRangeIsRefusedByName) {
    // Infinity, NaN and a value as large as 1e15 must each raise invalid_argument, and the message
    // must name the field's label. A call that returns records a failure for that value.
    for (double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e15}) {
        ItemFindCriteria c;
        c.field = field("Price 1");
        c.field.number = bad;
        try {
            itemFindCriteria(c);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("Price 1"), std::string::npos);
        }
    }
}

// Clicking a new column makes it the first key and ItemID the second. Clicking the same column
// again flips only its flag. When ItemID is the first key, FacilityID becomes the second.
TEST(ItemSort, ClickingATitleTogglesAndKeepsTheSecondKey) {
    SortOrder o = itemListOrder();
    o = nextItemSort(o, "Price1");
    EXPECT_EQ(o, (SortOrder{{"Price1", false}, {"ItemID", false}}));
    o = nextItemSort(o, "Price1");
    EXPECT_EQ(o, (SortOrder{{"Price1", true}, {"ItemID", false}}));
    o = nextItemSort(o, "ItemID");
    EXPECT_EQ(o, (SortOrder{{"ItemID", false}, {"FacilityID", false}}));
    o = nextItemSort(o, "ItemID");
    EXPECT_EQ(o, (SortOrder{{"ItemID", true}, {"FacilityID", false}}));
}

// Both an order key and a criterion must name a column of the table. Anything else raises
// CatalogueError before any SQL runs.
TEST_F(ItemQueriesTest, SortsOnlyByFieldsOfTheTable) {
    ListQuery q = query();
    EXPECT_THROW(q.setOrder({{"ItemName; DROP TABLE x", false}}), store::CatalogueError);
    Criteria c;
    c.equals("No Such Field", db::Value(std::int64_t{1}));
    EXPECT_THROW(q.setCriteria(c), store::CatalogueError);
}

TEST_F(ItemQueriesTest, PagesAndPositionsFollowTheOrder) {
    ListQuery q(*items.GetTable(), items.definition(), {"ItemID", "FacilityID"}, itemListOrder());
    EXPECT_EQ(q.count(), 9);
    const int col = q.definition().fieldIndex("ItemID");
    std::vector<int> ids;
    // Pages of four at offsets 0, 4 and 8 return 4, 4 and 1 rows. Together they must give the full
    // list order with no row repeated.
    for (std::int64_t off = 0; off < 9; off += 4)
        for (auto& r : q.rows(off, 4)) ids.push_back(static_cast<int>(std::get<double>(r[col])));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 6, 8, 3, 4, 7, 9}));  // facility 1, 2, 3
    // rowOf returns the zero-based position: item 3 at facility 2 is sixth in the list, index 5.
    // Item 3 does not exist at facility 1, so that lookup gives nullopt.
    EXPECT_EQ(q.rowOf({db::Value(3.0), db::Value(std::int64_t{2})}), 5);
    EXPECT_EQ(q.rowOf({db::Value(3.0), db::Value(std::int64_t{1})}), std::nullopt);
    q.setCriteria(Criteria().equals("FacilityID", db::Value(std::int64_t{2})));
    EXPECT_EQ(q.count(), 3);
    EXPECT_EQ(q.rowOf({db::Value(1.0), db::Value(std::int64_t{1})}), std::nullopt);  // outside the filter
}

// With margin, price = cost / (1 − percent/100): 75 at 25 gives 75 / 0.75 = 100. Without margin
// (mark-up), price = cost × (1 + percent/100): 75 × 1.25 = 93.75.
struct PriceCase {
    const char* name;
    const char* cost;
    const char* percent;
    bool margin;
    const char* price;
};
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }
class PriceFromCost : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PriceFromCost, RoundsOnceToTheMoneyGrid) {
    const PriceCase& c = GetParam();
    EXPECT_EQ(priceFromCost(Money::parse(c.cost), Money::parse(c.percent), c.margin).toString(),
              Money::parse(c.price).toString());
}

// 1 / (1 − 0.666667) = 3.000003, which rounds to 3.0000. 0.0001 × 1.5 = 0.00015 lies halfway and
// rounds to the even 0.0002. A −10% mark-up on 10 gives 9.
INSTANTIATE_TEST_SUITE_P(
    Levels, PriceFromCost,
    ::testing::Values(PriceCase{"Margin25", "75", "25", true, "100"}, PriceCase{"MarkUp25", "75", "25", false, "93.75"},
                      PriceCase{"MarginThirdRoundsHalfEven", "1", "66.6667", true, "3.0000"},
                      PriceCase{"MarkUpTieToEven", "0.0001", "50", false, "0.0002"},
                      PriceCase{"NegativeMarkUp", "10", "-10", false, "9"}),
    [](const auto& info) { return std::string(info.param.name); });

// A margin of 100% would divide by zero and 150% would give a negative price, so both throw. A
// 200% mark-up on half the largest unit count overflows, so that throws too.
TEST(PriceFromCostRefusals, AMarginOfAHundredPercentOrMoreHasNoPrice) {
    EXPECT_THROW(priceFromCost(Money::parse("10"), Money::parse("100"), true), PriceError);
    EXPECT_THROW(priceFromCost(Money::parse("10"), Money::parse("150"), true), PriceError);
    EXPECT_THROW(priceFromCost(Money::fromUnits(INT64_MAX / 2), Money::parse("200"), false), PriceError);
}

TEST_F(ItemQueriesTest, UpdatePricesUsesTheCostingSystemAndSkipsUnsetLevels) {
    // Under average costing the 25% margin uses AvgCostPerUnit 75, not the FIFO cost of 10, which
    // gives 100. The mark-up run then gives 93.75.
    setCostingSystem(Costing::Average);
    auto i = *items.GetItem(1, 1);
    i.AvgCostPerUnit = Money::parse("75");
    i.FIFOCostPerUnit = Money::parse("10");
    i.ProfitPercent1 = Money::parse("25");
    i.Price3 = Money::parse("4.44");  // ProfitPercent3 stays unset (-200)
    items.SaveItem(1, i, 1);
    auto j = *items.GetItem(2, 3);
    // Item 3 at facility 2 has only a default cost. Its Price2 becomes 8 / 0.5 = 16 by margin and
    // 8 × 1.5 = 12 by mark-up.
    j.DefaultCost = Money::parse("8");  // no cost per unit: the default cost
    j.ProfitPercent2 = Money::parse("50");
    items.SaveItem(2, j, 3);

    ListQuery q(*items.GetTable(), items.definition(), {"ItemID", "FacilityID"}, itemListOrder());
    // The call returns 9, one for each of the nine items the query lists.
    EXPECT_EQ(updatePrices(items, q, true), 9u);
    EXPECT_EQ(items.GetItem(1, 1)->Price1.toString(), "100.0000");
    EXPECT_EQ(items.GetItem(1, 1)->Price3.toString(), "4.4400");
    EXPECT_EQ(items.GetItem(2, 3)->Price2.toString(), "16.0000");
    updatePrices(items, q, false);
    EXPECT_EQ(items.GetItem(1, 1)->Price1.toString(), "93.7500");
    EXPECT_EQ(items.GetItem(2, 3)->Price2.toString(), "12.0000");
    // Puts the costing system back to FIFO before the test ends.
    setCostingSystem(Costing::FIFO);
}

// Item 1 comes first and can be priced. Item 9 comes last and has a 100% margin. The error must
// name item 9, and item 1's Price1 must still be unset afterwards, so a failure writes no item.
TEST_F(ItemQueriesTest, UpdatePricesThatFailsMidwayChangesNothing) {
    auto a = *items.GetItem(1, 1);
    a.DefaultCost = Money::parse("75");
    a.ProfitPercent1 = Money::parse("25");
    items.SaveItem(1, a, 1);
    auto b = *items.GetItem(3, 9);  // last in the list's order
    b.DefaultCost = Money::parse("5");
    b.ProfitPercent1 = Money::parse("100");
    b.Price1 = Money::parse("7");
    items.SaveItem(3, b, 9);

    ListQuery q(*items.GetTable(), items.definition(), {"ItemID", "FacilityID"}, itemListOrder());
    try {
        updatePrices(items, q, true);
        FAIL() << "a 100% margin was priced";
    } catch (const PriceError& e) {
        EXPECT_NE(std::string(e.what()).find("Item 9 at facility 3"), std::string::npos) << e.what();
    }
    EXPECT_EQ(items.GetItem(1, 1)->Price1, Money());  // the first item was not left repriced
    EXPECT_EQ(items.GetItem(3, 9)->Price1.toString(), "7.0000");
}

}  // namespace
