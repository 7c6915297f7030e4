/*
 * Checks the settings key catalogue. keys::findKey looks a key up by section and name, ignoring
 * case. keys::writeChecked either stores the normalised text for that key or throws SettingsError
 * with a message naming the key's range. The parameterised cases cover words, numbers, masks,
 * percentages, dates and one-line text. The second test walks the whole catalogue and checks that
 * each key is unique, is found by its own name and accepts its own default.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/Settings.h"
#include "config/SettingsCatalogue.h"
#include "support/TestEnv.h"

using namespace arvo;

namespace {

// A value typed for a key: what is stored, or the refusal that names the
// key's range.
struct TypedValue {
    const char* name;
    // Section and key are looked up without regard to case, as the CostingWordAvgAnyCase row
    // shows.
    const char* section;
    const char* key;
    // The text as a user would type it, before any conversion.
    const char* typed;
    const char* stored;   // nullptr when refused
    const char* refusal;  // part of the message when refused
};

class SettingsCatalogueTest : public ::testing::TestWithParam<TypedValue> {};

TEST_P(SettingsCatalogueTest, ATypedValueIsStoredOrRefusedByItsKey) {
    const TypedValue& c = GetParam();
    test::TestEnv env;
    const keys::KeyInfo* k = keys::findKey(c.section, c.key);
    ASSERT_NE(k, nullptr);
    auto s = OpenSettings(c.section);
    // A known prior value, so a refusal can be shown to leave the stored text unchanged.
    s->WriteString(k->key, "untouched");
    try {
        keys::writeChecked(*k, *s, c.typed);
        // Reaching this line means the write was accepted, so the case must expect a stored value.
        ASSERT_NE(c.stored, nullptr) << "accepted";
        EXPECT_EQ(s->ReadString(k->key, ""), c.stored);
    } catch (const SettingsError& e) {
        ASSERT_EQ(c.stored, nullptr) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        EXPECT_EQ(s->ReadString(k->key, ""), "untouched");
    }
}

// The same refusal text is expected for every bad CostingSystem value, whether it is a word, too
// large, negative or a fraction.
constexpr const char* kCosting = "CostingSystem takes 0 (FIFO), 1 (LIFO) or 2 (average)";

// Examples: "4294967295" fills all 32 mask bits and is stored as "-1", while "4294967296" is
// refused. "2024-03-01" is stored as 45352, its day count from 1899-12-30. "2024-02-30" is not a
// date, so it is refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsCatalogueTest,
    ::testing::Values(
        TypedValue{"CostingWordLifo", "General", "CostingSystem", "LIFO", "1", nullptr},
        TypedValue{"CostingWordAvgAnyCase", "general", "costingsystem", "avg", "2", nullptr},
        TypedValue{"CostingWordAverage", "General", "CostingSystem", "Average", "2", nullptr},
        TypedValue{"CostingNumber", "General", "CostingSystem", "0", "0", nullptr},
        TypedValue{"CostingGarbage", "General", "CostingSystem", "garbage", nullptr, kCosting},
        TypedValue{"CostingOutOfRange", "General", "CostingSystem", "99", nullptr, kCosting},
        TypedValue{"CostingNegative", "General", "CostingSystem", "-1", nullptr, kCosting},
        TypedValue{"CostingFraction", "General", "CostingSystem", "1.5", nullptr, kCosting},
        TypedValue{"BooleanWord", "General", "Margin", "true", "TRUE", nullptr},
        TypedValue{"BooleanDigit", "General", "Margin", "0", "FALSE", nullptr},
        TypedValue{"BooleanOther", "General", "Margin", "yes", nullptr, "Margin takes TRUE or FALSE"},
        TypedValue{"MaskAllBits", "Maintenance", "ItemExportFields", "4294967295", "-1", nullptr},
        TypedValue{"MaskBeyond32Bits", "Maintenance", "ItemExportFields", "4294967296", nullptr, "a whole number of 32 bits"},
        TypedValue{"PercentAtMost100", "Reports", "NearShort", "100", "100", nullptr},
        TypedValue{"PercentAbove100", "Reports", "NearShort", "100.5", nullptr, "NearShort takes a number from 0 to 100"},
        TypedValue{"PercentNotANumber", "Reports", "NearShort", "nan", nullptr, "NearShort takes a number"},
        TypedValue{"TopListOfNone", "Reports", "TopItems", "0", nullptr, "TopItems takes a whole number from 1"},
        TypedValue{"ItemRangeFloat", "Maintenance", "ItemExportTo", "12345678901234", "12345678901234", nullptr},
        TypedValue{"FacilityRangeNegative", "Maintenance", "FacilityExportFrom", "-3", nullptr, "from 0 to 2147483647"},
        TypedValue{"ImportHeaderWord", "Ledger", "SalesFileFormat", "header", "1", nullptr},
        TypedValue{"DateAsText", "Reports", "SalesFromDate", "2024-03-01", "45352", nullptr},
        TypedValue{"DateNoDate", "Reports", "SalesFromDate", "2024-02-30", nullptr, "SalesFromDate takes a date"},
        TypedValue{"StringLineBreak", "Backup", "BackupFilesLocation", "a\nb", nullptr, "a text of one line"}),
    [](const ::testing::TestParamInfo<TypedValue>& i) { return std::string(i.param.name); });

// Every key of the catalogue is found by its own name, once, and takes its
// own default: a range that refused its default would lock the key out.
TEST(SettingsCatalogue, EveryKeyIsUniqueAndTakesItsDefault) {
    test::TestEnv env;
    std::set<std::string> seen;
    for (const keys::KeyInfo& k : keys::catalogue()) {
        SCOPED_TRACE(k.section + "/" + k.key);
        EXPECT_TRUE(seen.insert(k.section + "/" + k.key).second) << "listed twice";
        // findKey must return the catalogue's own entry, so the address is compared, not just the
        // contents.
        EXPECT_EQ(keys::findKey(k.section, k.key), &k);
        EXPECT_FALSE(k.meaning.empty());
        // DateTime keys are left out of the default check and only pass the uniqueness and meaning
        // checks.
        if (k.kind == keys::Kind::DateTime) continue;
        auto s = OpenSettings(k.section);
        EXPECT_NO_THROW(keys::writeChecked(k, *s, k.def));
    }
    // A lower bound, so a catalogue that lost whole groups of keys fails even if every remaining
    // key passes.
    EXPECT_GT(seen.size(), 200u) << "the report and record keys are missing";
}

}  // namespace
