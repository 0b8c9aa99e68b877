#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keldora {

// Lenient reading of the number at the start of a text, as typed by a user.
// Blanks (space, tab, line feed) are dropped wherever they stand, then the
// longest leading [sign] digits [. digits] [E [sign] digits] is read, rounded
// to nearest. Anything else ends the number: "2.5 A" reads 2.5, "1,5" reads 1,
// "abc" and "" read 0. "&H" and "&O" start a hexadecimal or octal whole number
// read as signed 16 bits when it fits ("&HFFFF" is -1), else as signed 32 bits.
// No value only for a number beyond the double range ("1E400", "&H100000000").
std::optional<double> valueOfText(std::string_view text);

// General 15-digit form of a finite number, as C's "%.15G" writes it but with
// a period whatever the locale, and "0" for either zero (never "-0"):
// 8.47E+28, 73.7898465171192, 0.0001, 1E-05.
std::string textOfNumber(double value);

// Decimal digits of a whole number: "3", "-5".
std::string textOfInteger(std::int32_t value);

// Strict reading: apart from spaces before and after, the whole text must be
// one decimal number; otherwise, or when it would round to infinity, nothing.
std::optional<double> numberOfText(std::string_view text);

}  // namespace keldora
