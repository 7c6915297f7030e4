// How the item windows show money and quantities: money in the currency
// format with four decimals ("$1,234.5000", "-$0.5000"), quantities with
// four decimals in the user's locale.
#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

#include "platform/Money.h"

namespace arvo::maint {

inline QString money4(Money m) {
    const std::int64_t u = m.units();
    const std::uint64_t a = u < 0 ? static_cast<std::uint64_t>(-(u + 1)) + 1 : static_cast<std::uint64_t>(u);
    const QString whole = QLocale().toString(static_cast<qulonglong>(a / 10000));
    const QString frac = QString("%1").arg(static_cast<qulonglong>(a % 10000), 4, 10, QChar('0'));
    return (u < 0 ? "-$" : "$") + whole + QLocale().decimalPoint() + frac;
}

inline QString quantity4(double q) { return QLocale().toString(q, 'f', 4); }

}  // namespace arvo::maint
