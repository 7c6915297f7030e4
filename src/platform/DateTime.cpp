/*
 * Maps Timestamp millisecond counts from kOrigin to and from QDateTime, day numbers and text. Each
 * conversion splits or joins whole days (kOrigin.daysTo or addDays times kMsPerDay) and the
 * milliseconds of the day. parseTimestamp tries the ISO pattern first, then the US one, checks the
 * fields and passes them to makeTimestamp.
 */
#include "platform/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <cmath>

namespace arvo {

namespace {
const QDate kOrigin(1899, 12, 30);
}

Timestamp fromQDateTime(const QDateTime& dt) {
    return kOrigin.daysTo(dt.date()) * kMsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime toQDateTime(Timestamp t) {
    // Floor division keeps ms in 0..kMsPerDay-1 for a negative t: t = -1 gives days = -1 and ms =
    // 86399999, the last millisecond of the day before the origin.
    std::int64_t days = t >= 0 ? t / kMsPerDay : -((-t + kMsPerDay - 1) / kMsPerDay);
    std::int64_t ms = t - days * kMsPerDay;
    return QDateTime(kOrigin.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

Timestamp nowTimestamp() { return fromQDateTime(QDateTime::currentDateTime()); }

Timestamp makeTimestamp(int year, int month, int day, int hour, int minute, int second, int msec) {
    return kOrigin.daysTo(QDate(year, month, day)) * kMsPerDay +
           ((hour * 60 + minute) * 60 + second) * 1000LL + msec;
}

double toDayNumber(Timestamp t) { return static_cast<double>(t) / kMsPerDay; }

Timestamp fromDayNumber(double days) { return std::llround(days * kMsPerDay); }

std::string formatTimestamp(Timestamp t, bool withMs) {
    QDateTime dt = toQDateTime(t);
    return dt.toString(withMs ? "yyyy-MM-dd HH:mm:ss.zzz" : "yyyy-MM-dd HH:mm:ss").toStdString();
}

std::optional<Timestamp> parseTimestamp(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    static const QRegularExpression iso(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)");
    static const QRegularExpression us(
        R"(^(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?$)");
    int y, mo, d, h = 0, mi = 0, se = 0, ms = 0;
    if (auto m = iso.match(s); m.hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
        h = m.captured(4).toInt();
        mi = m.captured(5).toInt();
        se = m.captured(6).toInt();
        // Right-padding reads the digits as a fraction: ".5" becomes "500", so 500 ms, not 5.
        if (!m.captured(7).isEmpty()) ms = m.captured(7).leftJustified(3, '0').toInt();
    } else if (auto u = us.match(s); u.hasMatch()) {
        mo = u.captured(1).toInt();
        d = u.captured(2).toInt();
        y = u.captured(3).toInt();
        h = u.captured(4).toInt();
        mi = u.captured(5).toInt();
        se = u.captured(6).toInt();
        QString ampm = u.captured(7).toUpper();
        // 12 AM becomes hour 0, 12 PM stays 12 and 1 PM becomes 13; an hour outside 1..12 with a
        // marker is rejected.
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12) return std::nullopt;
            if (ampm == "AM" && h == 12) h = 0;
            if (ampm == "PM" && h != 12) h += 12;
        }
    } else {
        return std::nullopt;
    }
    // Time groups that are absent capture empty text and read as 0, so a date alone means
    // midnight. This range check runs after the AM/PM shift.
    if (!QDate::isValid(y, mo, d) || h > 23 || mi > 59 || se > 59) return std::nullopt;
    return makeTimestamp(y, mo, d, h, mi, se, ms);
}

}  // namespace arvo
