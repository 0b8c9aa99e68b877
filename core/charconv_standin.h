#pragma once

// Floating-point from_chars and to_chars for a standard library that has only
// the integer ones (emscripten's libc++). They give the same results as the
// standard's, byte for byte, so that a text reads and shows alike on every
// build; the standard's are used wherever the library has them.

#include <charconv>

// The standard library's floating-point conversions when it has them; the
// stand-ins when it has not, or when a build asks for them to test them.
#if defined(__cpp_lib_to_chars) && !defined(KELDORA_CHARCONV_STANDIN)
#define KELDORA_STD_FLOAT_CHARCONV 1
#else
#define KELDORA_STD_FLOAT_CHARCONV 0
#endif

namespace keldora::standin {

// std::from_chars(first, last, value) in the general format: the longest
// decimal number, "inf" or "nan" at first. A number beyond the double range,
// or one that is not zero but rounds to zero, is result_out_of_range and
// leaves value as it was: "1E400" and "1E-400" alike, while "4.9E-324" reads
// the smallest subnormal.
std::from_chars_result fromChars(const char* first, const char* last, double& value);

// std::to_chars(first, last, value, std::chars_format::scientific, precision):
// the exact value rounded to 1 + precision significant digits, ties to even,
// as "[-]d.ddde[+-]XX" with at least two exponent digits:
// 1000000000000005 at precision 14 is "1.00000000000000e+15".
std::to_chars_result toCharsScientific(char* first, char* last, double value, int precision);

}  // namespace keldora::standin
