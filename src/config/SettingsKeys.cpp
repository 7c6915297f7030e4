/*
 * Carries out the reads and writes declared for each kind of key. Each form taking an open
 * Settings first passes it through on(), which checks that the Settings is on the key's section
 * and then hands it back, so the call reaches the matching Settings reader or writer with the key
 * text and the key's default. The forms without a Settings open the key's section through
 * OpenSettings for that one call. Identifier bounds stored as integers go through toInt32 in both
 * directions.
 */
#include "config/SettingsKeys.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace arvo::keys {

namespace {

template <class K>
const Settings& on(const Settings& s, const K& k) {
    std::string_view a = s.section(), b = k.section;
    // Section names match without regard to case, so "general" passes for "General". Each char is
    // cast to unsigned char because std::toupper must not be given a negative value.
    bool same = a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
                });
    // The message names the key, its section and the section that was actually open.
    if (!same)
        throw std::invalid_argument("Settings key " + k.key() + " of section " + k.section +
                                    " used on section " + s.section());
    return s;
}

// This lets the write forms chain a call on the checked object. It reuses the const check and
// returns the same object, now writable.
template <class K>
Settings& on(Settings& s, const K& k) {
    on(static_cast<const Settings&>(s), k);
    return s;
}

// A NaN bound becomes 0. Other values are rounded half away from zero and clamped before the cast,
// because converting an out-of-range double to int is undefined. For example, 2.5 gives 3, and the
// item default 99999999999999.0 gives 2147483647.
int toInt32(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::round(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

bool read(const Settings& s, const BoolKey& k) { return on(s, k).ReadBoolean(k.key(), k.def); }
int read(const Settings& s, const IntKey& k) { return on(s, k).ReadInteger(k.key(), k.def); }
double read(const Settings& s, const FloatKey& k) { return on(s, k).ReadFloat(k.key(), k.def); }
std::string read(const Settings& s, const StringKey& k) { return on(s, k).ReadString(k.key(), k.def); }
// The default is the moment of this read, so two reads of a missing key can return different
// times.
Timestamp read(const Settings& s, const DateTimeKey& k) { return on(s, k).ReadDateTime(k.key(), nowTimestamp()); }
double read(const Settings& s, const IdKey& k) {
    // An integer bound reads with its default narrowed by toInt32, and the int it gets back widens
    // to double for the caller.
    return k.isFloat ? on(s, k).ReadFloat(k.key(), k.def) : on(s, k).ReadInteger(k.key(), toInt32(k.def));
}

// Each of these opens the section again. Code that reads many keys of one section can open it once
// and use the forms above.
bool read(const BoolKey& k) { return read(*OpenSettings(k.section), k); }
int read(const IntKey& k) { return read(*OpenSettings(k.section), k); }
double read(const FloatKey& k) { return read(*OpenSettings(k.section), k); }
std::string read(const StringKey& k) { return read(*OpenSettings(k.section), k); }
Timestamp read(const DateTimeKey& k) { return read(*OpenSettings(k.section), k); }
double read(const IdKey& k) { return read(*OpenSettings(k.section), k); }

void write(Settings& s, const BoolKey& k, bool value) { on(s, k).WriteBoolean(k.key(), value); }
void write(Settings& s, const IntKey& k, int value) { on(s, k).WriteInteger(k.key(), value); }
void write(Settings& s, const FloatKey& k, double value) { on(s, k).WriteFloat(k.key(), value); }
void write(Settings& s, const StringKey& k, const std::string& value) { on(s, k).WriteString(k.key(), value); }
void write(Settings& s, const DateTimeKey& k, Timestamp value) { on(s, k).WriteDateTime(k.key(), value); }
void write(Settings& s, const IdKey& k, double value) {
    if (k.isFloat)
        on(s, k).WriteFloat(k.key(), value);
    else
        on(s, k).WriteInteger(k.key(), toInt32(value));
}

void write(const BoolKey& k, bool value) { write(*OpenSettings(k.section), k, value); }
void write(const IntKey& k, int value) { write(*OpenSettings(k.section), k, value); }
void write(const FloatKey& k, double value) { write(*OpenSettings(k.section), k, value); }
void write(const StringKey& k, const std::string& value) { write(*OpenSettings(k.section), k, value); }
void write(const DateTimeKey& k, Timestamp value) { write(*OpenSettings(k.section), k, value); }
void write(const IdKey& k, double value) { write(*OpenSettings(k.section), k, value); }

}  // namespace arvo::keys
