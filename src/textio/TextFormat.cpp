/*
 * Converts between stored field values and the text of delimited lines. splitLine walks a line
 * once, flipping an inside-quotes flag at each double quote and cutting a piece at each delimiter
 * outside quotes; each piece is then trimmed and unquoted. Errors carry the 0-based index of the
 * value. fieldText and parseFieldText map each field type to its text form and back, using the
 * per-type helpers in the anonymous namespace, which throw ValueError. The remaining functions
 * cover number and money text, item-number ranges, the companion file name and the two-word field
 * selection bitmap.
 */
#include "textio/TextFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/DateTime.h"

namespace arvo::textio {

namespace {

// Every control character counts as blank along with the space, so tabs and a stray CR are trimmed
// as well.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string quotedForMessage(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    // Error texts show at most 40 characters of the input: a 100-character value appears as its
    // first 40 characters followed by "...".
    out += text.size() > kShown ? std::string(text.substr(0, kShown)) + "..." : std::string(text);
    out += '"';
    return out;
}

// Unquotes one trimmed piece; throws LineError for text after the closing quote.
void unquote(std::string_view piece, std::size_t index, std::string& out) {
    out.clear();
    // A piece without a leading quote is copied unchanged, including any quotes inside it, so a"b
    // stays a"b.
    if (piece.empty() || piece.front() != '"') {
        out.assign(piece);
        return;
    }
    // A lone quote, or a quoted piece whose last character is not a quote, means text followed the
    // closing quote. The message counts from 1 and the exception index from 0.
    if (piece.size() < 2 || piece.back() != '"')
        throw LineError("value " + std::to_string(index + 1) + " has text after its closing quote", index);
    std::string_view inner = piece.substr(1, piece.size() - 2);
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        // Each doubled quote collapses to one by skipping its second half, so "a""b" gives a"b; a
        // single inner quote is kept as it is.
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // One leading plus is removed because std::from_chars does not accept it; a second plus, as in
    // "++5", is refused.
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed and fit in int64, so "12abc" and overflowing digits both
    // give nullopt.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

db::Value integerValue(std::string_view text, std::int64_t min, std::int64_t max, const char* what) {
    std::optional<std::int64_t> v = parseInteger(text);
    if (!v) throw ValueError(quotedForMessage(text) + " is not a whole number");
    // For a short field, "40000" parses but lies above 32767, so it is refused with the range
    // named in the message.
    if (*v < min || *v > max)
        throw ValueError(quotedForMessage(text) + " is outside the range of " + what + " (" + std::to_string(min) +
                         " to " + std::to_string(max) + ")");
    return db::Value(*v);
}

db::Value logicalValue(std::string_view text) {
    std::string t(trimBlanks(text));
    // The text is lowercased first, so "TRUE", "Yes" and "y" all match; a logical is stored as the
    // integer 1 or 0.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true" || t == "t" || t == "yes" || t == "y" || t == "1") return db::Value(std::int64_t(1));
    if (t == "false" || t == "f" || t == "no" || t == "n" || t == "0") return db::Value(std::int64_t(0));
    throw ValueError(quotedForMessage(text) + " is not a logical value (True or False)");
}

db::Value moneyValue(std::string_view text) {
    try {
        return db::Value(Money::parse(text).units());
    } catch (const MoneyError&) {
    }
    // Exponent forms ("1.5E3") of older exports.
    std::string_view t = trimBlanks(text);
    // Only texts containing e or E get the second, double-based try, so other malformed amounts
    // are not reread as doubles.
    if (t.find_first_of("eE") != std::string_view::npos) {
        try {
            double d = parseDecimal(t);
            // Amounts whose magnitude reaches 9.2e14 are refused. A parse error from parseDecimal
            // is swallowed too, so both cases end in the single money message.
            if (std::fabs(d) < 9.2e14) return db::Value(Money::fromDouble(d).units());
        } catch (const ValueError&) {
        }
    }
    throw ValueError(quotedForMessage(text) + " is not a money amount");
}

db::Value timestampValue(std::string_view text) {
    std::optional<Timestamp> t = parseTimestamp(trimBlanks(text));
    if (!t) throw ValueError(quotedForMessage(text) + " is not a date and time");
    return db::Value(*t);
}

std::string timestampText(Timestamp t) {
    // The double modulo keeps the time of day between 0 and kMsPerDay - 1 even before the epoch,
    // where % gives a negative remainder; for t = -1 it yields kMsPerDay - 1, not midnight.
    std::int64_t ofDay = ((t % kMsPerDay) + kMsPerDay) % kMsPerDay;
    // At exact midnight only the first 10 characters, the date, are written. Otherwise the second
    // argument is true only when t is not a whole second.
    if (ofDay == 0) return formatTimestamp(t).substr(0, 10);
    return formatTimestamp(t, t % 1000 != 0);
}

}  // namespace

void splitLine(std::string_view line, char delimiter, std::vector<std::string>& out) {
    out.clear();
    bool inside = false;
    std::size_t start = 0, openedAt = 0;
    auto piece = [&](std::size_t end) {
        out.emplace_back();
        unquote(trimBlanks(line.substr(start, end - start)), out.size() - 1, out.back());
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            inside = !inside;
            // openedAt records which value opened the quote: in a,"b the quote opens value 1, and
            // the message calls it value 2.
            if (inside) openedAt = out.size();
        } else if (c == delimiter && !inside) {
            piece(i);
            start = i + 1;
        }
    }
    if (inside)
        throw LineError("unbalanced quotes: value " + std::to_string(openedAt + 1) +
                            " opens a quote that the line never closes",
                        openedAt);
    // The last piece is emitted unconditionally, so an empty line yields one empty value and a
    // trailing delimiter yields a final empty value.
    piece(line.size());
}

std::vector<std::string> splitLine(std::string_view line, char delimiter) {
    std::vector<std::string> out;
    splitLine(line, delimiter, out);
    return out;
}

void appendQuoted(std::string& out, std::string_view value) {
    out += '"';
    for (char c : value) {
        // Each inner quote is written twice. An empty value becomes "", which splitLine reads back
        // as empty text.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string joinLine(const std::vector<std::string>& values, char delimiter) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += delimiter;
        appendQuoted(out, values[i]);
    }
    return out;
}

bool isBlobField(const store::FieldDef& field) { return field.type == store::FieldType::Memo; }

bool isNumericField(const store::FieldDef& field) {
    switch (field.type) {
    case store::FieldType::Number:
    case store::FieldType::Money:
    case store::FieldType::Short:
    case store::FieldType::Long:
    case store::FieldType::AutoInc: return true;
    default: return false;
    }
}

std::string decimalText(double value) {
    // Zero is caught first so that -0 does not come out as "-0". Infinities and NaN give empty
    // text, which parseFieldText reads back as NULL.
    if (value == 0) return "0";  // also -0
    if (!std::isfinite(value)) return "";
    char buf[512];
    // Fixed to_chars without a precision gives the shortest digits that read back to the same
    // double; even the longest fixed forms stay below 512 characters.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "";
    return std::string(buf, p);
}

std::string moneyText(Money value) {
    std::string s = value.toString();
    // Trailing zeros are stripped only after a decimal point, so "100" keeps its zeros, "12.5000"
    // becomes "12.5" and "3.0000" becomes "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

double parseDecimal(std::string_view text) {
    std::string_view t = trimBlanks(text);
    std::string_view body = t;
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    // After an optional plus, the first character must be a digit, a point or a minus. This
    // refuses "inf", "nan" and, because t.front() is then '+', also "+-5".
    bool ok = !body.empty() && (std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.' ||
                                (body.front() == '-' && t.front() != '+'));
    double v = 0;
    if (ok) {
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
        // from_chars must consume the whole body and give a finite value: "1e999" fails as out of
        // range and "1.5x" leaves text unconsumed.
        ok = ec == std::errc() && p == body.data() + body.size() && std::isfinite(v);
    }
    if (!ok) throw ValueError(quotedForMessage(text) + " is not a number");
    return v;
}

bool isItemNumberField(std::string_view name) {
    auto endsWith = [&](std::string_view tail) {
        return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
    };
    // A suffix match, so "FromItemID" qualifies but "ItemIDs" does not; ReOrderFromID is the one
    // exact name.
    return endsWith("ItemID") || name == "ReOrderFromID";
}

double parseNumber(std::string_view text, std::string_view fieldName) {
    const double v = parseDecimal(text);
    if (isItemNumberField(fieldName)) {
        // Item-number fields refuse negatives and values above kMaxItemNumber but not fractions.
        // Other fields check only the magnitude against kMaxQuantity.
        if (v < 0 || v > kMaxItemNumber)
            throw ValueError(quotedForMessage(text) + " is outside the range of an item number (0 to " +
                             decimalText(kMaxItemNumber) + ")");
    } else if (std::fabs(v) > kMaxQuantity) {
        throw ValueError(quotedForMessage(text) +
                         " is outside the range of a quantity (-99999999999999.9999 to 99999999999999.9999)");
    }
    return v;
}

std::string fieldText(const store::FieldDef& field, const db::Value& value) {
    if (std::holds_alternative<std::monostate>(value)) return {};
    using store::FieldType;
    // A string alternative is returned unchanged, whatever the field type.
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    switch (field.type) {
    case FieldType::Number:
        if (const auto* d = std::get_if<double>(&value)) return decimalText(*d);
        return std::to_string(std::get<std::int64_t>(value));
    case FieldType::Money:
        if (const auto* i = std::get_if<std::int64_t>(&value)) return moneyText(Money::fromUnits(*i));
        // A double is divided by Money::Scale before fromDouble, so here it is taken as a count of
        // units, not an amount.
        return moneyText(Money::fromDouble(std::get<double>(value) / Money::Scale));
    case FieldType::Logical:
        if (const auto* i = std::get_if<std::int64_t>(&value)) return *i ? "True" : "False";
        return std::get<double>(value) != 0 ? "True" : "False";
    case FieldType::Timestamp:
        if (const auto* i = std::get_if<std::int64_t>(&value)) return timestampText(*i);
        // A double timestamp is truncated to whole milliseconds.
        return timestampText(static_cast<Timestamp>(std::get<double>(value)));
    default:
        if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
        return decimalText(std::get<double>(value));
    }
}

db::Value parseFieldText(const store::FieldDef& field, std::string_view text) {
    // Empty text is NULL for every type, Alpha and Memo included. Blank-only text is NULL only for
    // the non-text types; Alpha and Memo keep it as it stands.
    if (text.empty()) return {};
    using store::FieldType;
    switch (field.type) {
    case FieldType::Alpha: {
        // checkTextSize gets a default-built TableDef that lives for the whole program.
        static const store::TableDef unnamed{};
        store::checkTextSize(unnamed, field, text);
        return db::Value(std::string(text));
    }
    case FieldType::Memo: return db::Value(std::string(text));
    case FieldType::Number:
        if (trimBlanks(text).empty()) return {};
        return db::Value(parseNumber(text, field.name));
    case FieldType::Money:
        if (trimBlanks(text).empty()) return {};
        return moneyValue(text);
    case FieldType::Short:
        if (trimBlanks(text).empty()) return {};
        return integerValue(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(),
                            "a short integer");
    case FieldType::Long:
        if (trimBlanks(text).empty()) return {};
        return integerValue(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                            "a long integer");
    case FieldType::AutoInc:
        if (trimBlanks(text).empty()) return {};
        // Record numbers start at 1, so "0" and negatives are refused.
        return integerValue(text, 1, std::numeric_limits<std::int32_t>::max(), "a record number");
    case FieldType::Logical:
        if (trimBlanks(text).empty()) return {};
        return logicalValue(text);
    case FieldType::Timestamp:
        if (trimBlanks(text).empty()) return {};
        return timestampValue(text);
    }
    throw ValueError("the field " + field.name + " has a type that text cannot fill");
}


std::filesystem::path companionFile(const std::filesystem::path& textFile) {
    std::string name = textFile.filename().string();
    std::size_t dot = name.rfind('.');
    // rfind looks only within the file name, so "a.b.txt" gives "a.b.mem" and a name without a dot
    // just gets ".mem" appended.
    if (dot != std::string::npos) name.erase(dot);
    return textFile.parent_path() / (name + ".mem");
}

bool FieldSelection::has(int position) const {
    if (position < 0 || position >= 64) return false;
    // Positions outside 0 to 63 are never held; position 35 maps to bit 3 of Fields2.
    return position < 32 ? (Fields >> position) & 1u : (Fields2 >> (position - 32)) & 1u;
}

void FieldSelection::add(int position) {
    if (position < 0 || position >= 64) return;
    if (position < 32)
        Fields |= 1u << position;
    else
        Fields2 |= 1u << (position - 32);
}

}  // namespace arvo::textio
