// The device's local calendar date, behind one small interface so that tests and scripted
// runs (`--date YYYY-MM-DD`) can fix the day the game believes it is.
#pragma once

#include <optional>
#include <string>

namespace nb {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    // Day of the year, 1 on 1 January up to 365 or 366 on 31 December.
    int DayOfYear() const;
    std::string ToString() const;  // "YYYY-MM-DD"
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
};

class Clock {
public:
    // The fixed date when one is set, else the device's local date now.
    static LocalDate Today();
    // Fixes the date (nullopt: back to the device's clock).
    static void SetDate(std::optional<LocalDate> date);
    static bool IsFixed();
    // Reads "YYYY-MM-DD" (a real calendar day, years 1..9999); false with a reason otherwise.
    static bool ParseDate(const std::string& text, LocalDate& out, std::string& error);
};

}  // namespace nb
