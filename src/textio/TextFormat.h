// The delimited text format of every table export and import.
//
// Lines end in CR LF and hold one record each. On writing, every value and
// every header name is enclosed in double quotes, an inner double quote
// written twice. On reading, a line is split at each delimiter outside
// quotes (every double quote switches between inside and outside), each
// piece is trimmed of the characters up to and including the blank (codes
// 32 and below) on both sides and then unquoted: a piece that does not
// begin with a double quote is taken as it stands; otherwise its first and
// last characters are dropped and each doubled quote becomes one. A line
// with n delimiters outside quotes gives n + 1 values; an empty line gives
// one empty value.
//
// Values take one fixed text form, whatever the machine's locale: numbers
// and money in plain decimal with "." and no grouping, timestamps as
// "YYYY-MM-DD HH:MM:SS" (the date alone at midnight, ".mmm" added only when
// the milliseconds are not zero), logicals "True" / "False", an empty field
// as empty text. Reading also takes the US short form "M/D/YYYY h:mm:ss AM"
// for timestamps, so that files of older exports load.
//
// Memo fields never go into a line: their bytes go to the companion file
// (the text file's name with the extension "mem") and the line holds the
// number of bytes written for the field.
//
// Errors: LineError for a line that cannot be split (unbalanced quotes, text
// after a closing quote), with the 0-based number of the value where the
// trouble starts; ValueError for a text that does not convert to its field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Database.h"
#include "platform/Money.h"
#include "platform/Utf8.h"
#include "store/Catalogue.h"

namespace arvo::textio {

class LineError : public std::runtime_error {
public:
    LineError(const std::string& message, std::size_t valueIndex)
        : std::runtime_error(message), valueIndex_(valueIndex) {}
    std::size_t valueIndex() const { return valueIndex_; }

private:
    std::size_t valueIndex_;
};

class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits one line (without its line end) into unquoted values. `out` is
// cleared first; its storage is reused across calls.
void splitLine(std::string_view line, char delimiter, std::vector<std::string>& out);
std::vector<std::string> splitLine(std::string_view line, char delimiter);

// Appends the value enclosed in double quotes, inner quotes doubled.
void appendQuoted(std::string& out, std::string_view value);
// The values quoted and joined by the delimiter, without a line end.
std::string joinLine(const std::vector<std::string>& values, char delimiter);

// Memo fields travel through the companion file.
bool isBlobField(const store::FieldDef& field);
// Fields whose values compare as numbers (identifiers, numbers, money).
bool isNumericField(const store::FieldDef& field);

// The text form of a stored value of the field (NULL gives "").
std::string fieldText(const store::FieldDef& field, const db::Value& value);
// The stored value for a text of the field; empty text gives NULL. Alpha
// texts longer than the field throw store::FieldSizeError (naming the field
// and its size); texts that are no value of the field's type throw
// ValueError.
db::Value parseFieldText(const store::FieldDef& field, std::string_view text);

// Shortest plain decimal text that reads back to the same double ("12",
// "0.1", "99999999999999"), never in exponent form.
std::string decimalText(double value);
// Money in plain decimal without trailing zeros ("12.5", "-3", "0.0001").
std::string moneyText(Money value);
// A strict decimal number: optional sign, digits, optional fraction and
// exponent, blanks around allowed. Throws ValueError otherwise.
double parseDecimal(std::string_view text);

// The ranges numbers must lie in to enter the system, as the entry fields
// allow them: item numbers (PLU) from 0 to 99999999999999, quantities and
// other numbers from -99999999999999.9999 to 99999999999999.9999. A double
// holds every whole number of that size exactly; beyond it an item number
// would not come back as typed.
inline constexpr double kMaxItemNumber = 99999999999999.0;
inline constexpr double kMaxQuantity = 99999999999999.9999;
// Fields that hold an item number (ItemID, FromItemID, ReOrderFromID, ...).
bool isItemNumberField(std::string_view fieldName);
// parseDecimal, then the range of the named field; ValueError naming the
// range otherwise.
double parseNumber(std::string_view text, std::string_view fieldName);

// Text encodings: files are written in UTF-8; a file that is not valid
// UTF-8 is read as Windows-1252 (platform/Utf8.h).
using arvo::isValidUtf8;
using arvo::toUtf8;
using arvo::windows1252ToUtf8;

// The companion file of a text file: everything from the last "." of the
// file name removed, then ".mem" appended.
std::filesystem::path companionFile(const std::filesystem::path& textFile);

// A field selection: `Fields` holds positions 0 to 31, `Fields2` positions
// 32 to 63, bit n of each standing for its n-th position. Both empty select
// every field.
struct FieldSelection {
    std::uint32_t Fields = 0;
    std::uint32_t Fields2 = 0;

    bool empty() const { return Fields == 0 && Fields2 == 0; }
    // Whether the field at a position is in the selection itself (an empty
    // selection holds nothing).
    bool has(int position) const;
    // Whether the field at a position takes part: every field when the
    // selection is empty.
    bool selects(int position) const { return empty() || has(position); }
    void add(int position);
};

}  // namespace arvo::textio
