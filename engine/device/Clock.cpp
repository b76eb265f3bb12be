/*
 * Supplies calendar dates, either a fixed one or the device's local day, and checks date text.
 * Today consults the fixed date first, so SetDate takes effect on the next call. ParseDate only
 * fills its output; the caller passes it to SetDate.
 */
#include "engine/device/Clock.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace nb {

namespace {
std::optional<LocalDate> gFixed;
}

bool LocalDate::IsLeapYear(int y) {
    // Century years need divisibility by 400: 2000 is a leap year, 1900 isn't.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int LocalDate::DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Guards the table index; the 0 also makes no day valid for such a month.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

int LocalDate::DayOfYear() const {
    // 1 March 2024 is 1 + 31 + 29 = 61.
    int n = day;
    for (int m = 1; m < month; ++m) n += DaysInMonth(year, m);
    return n;
}

std::string LocalDate::ToString() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

LocalDate Clock::Today() {
    if (gFixed) return *gFixed;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Clock::SetDate(std::optional<LocalDate> date) {
    gFixed = date;
}

bool Clock::IsFixed() {
    return gFixed.has_value();
}

bool Clock::ParseDate(const std::string& text, LocalDate& out, std::string& error) {
    bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
    // Checking for digits first means the stoi calls below can't throw.
    for (size_t i = 0; shaped && i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) shaped = false;
    if (!shaped) {
        error = "a date is written YYYY-MM-DD, not '" + text + "'";
        return false;
    }
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)),
              d = std::stoi(text.substr(8, 2));
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > LocalDate::DaysInMonth(y, m)) {
        error = "'" + text + "' is not a day of the calendar";
        return false;
    }
    // Written only on success, so a failed parse leaves the caller's date alone.
    out = {y, m, d};
    return true;
}

}  // namespace nb
