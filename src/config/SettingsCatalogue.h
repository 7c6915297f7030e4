// Every key of the settings file as a person meets it through
// `arvoinv settings`: its kind, the range of values it takes, the words
// that stand for coded values, its default and its meaning.
//
// The program's own readers and writers go through SettingsKeys.h; this
// catalogue is what a value typed by a person is checked against, so that
// a value no reader understands ("garbage", 99, -1 for the costing system)
// is refused by name instead of being stored and read back as the default.
//
//   const keys::KeyInfo* k = keys::findKey("General", "CostingSystem");
//   keys::writeChecked(*k, settings, "LIFO");   // stores 1
//   keys::describe(*k, "1");                     // "1 (LIFO)"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/Settings.h"

namespace arvo::keys {

enum class Kind { Boolean, Integer, Float, String, DateTime };

// A coded value: the number stored, what it means, and the words a person
// may type for it (compared without regard to case).
struct Choice {
    int value;
    std::string meaning;
    std::vector<std::string> words;
};

struct KeyInfo {
    std::string section;
    std::string key;
    Kind kind = Kind::String;
    std::string def;        // as `settings get` prints it; empty for "the current date and time"
    std::string otherDef;   // where another reader falls back to another default
    double min = 0, max = 0;  // the range of numbers (ignored for booleans, strings, choices)
    std::vector<Choice> choices;  // coded values: only these are taken
    std::string meaning;
};

const std::vector<KeyInfo>& catalogue();

// The key of that section, compared without regard to case; nullptr when
// the catalogue has none.
const KeyInfo* findKey(std::string_view section, std::string_view key);
// True when some key of the catalogue is in that section.
bool knownSection(std::string_view section);

// The range of the key in words, for messages and the list:
// "0 (FIFO), 1 (LIFO) or 2 (average)", "TRUE or FALSE", "a whole number from 1 to 2147483647".
std::string rangeText(const KeyInfo& k);

// Writes the value a person typed after checking it against the key's kind
// and range; words of a choice are stored as its number, booleans as
// TRUE/FALSE. Throws SettingsError naming the key and what it takes
// ("CostingSystem takes 0 (FIFO), 1 (LIFO) or 2 (average)").
void writeChecked(const KeyInfo& k, Settings& s, std::string_view value);

// A stored value with the meaning of its code: "1 (LIFO)"; other values as
// they are.
std::string describe(const KeyInfo& k, const std::string& stored);

}  // namespace arvo::keys
