// The stand-in conversions, which the browser's build reads and shows every
// number with, against the standard library's own on the same input: the same
// end, the same error and the same bytes, or the page and the desktop differ.
//
// The first byte chooses the conversion:
//   even: fromChars on the rest as text;
//   odd:  toCharsScientific of the next 8 bytes as a double, with the byte
//         after them for the precision (-1 to 126) and the one after that for
//         the room (all of it, or 0 to 63 characters).

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "core/charconv_standin.h"
#include "fuzz_support.h"

using namespace fuzzsupport;

namespace {

constexpr double kUntouched = 7.0;  // what a reading leaves when it writes nothing
constexpr std::size_t kAmpleRoom = 1200;  // more than any double at precision 126 needs

void compareReading(const char* first, const char* last)
{
    double standard = kUntouched;
    double standin = kUntouched;
    const std::from_chars_result s = std::from_chars(first, last, standard);
    const std::from_chars_result t = keldora::standin::fromChars(first, last, standin);
    KELDORA_CHECK(t.ec == s.ec);
    KELDORA_CHECK(t.ptr == s.ptr);
    KELDORA_CHECK(bitsOf(standin) == bitsOf(standard));
}

void compareWriting(double value, int precision, std::size_t room)
{
    std::string standard(room, '?');
    std::string standin(room, '?');
    char* const s0 = standard.data();
    char* const t0 = standin.data();
    const std::to_chars_result s = std::to_chars(s0, s0 + room, value, std::chars_format::scientific, precision);
    const std::to_chars_result t = keldora::standin::toCharsScientific(t0, t0 + room, value, precision);
    KELDORA_CHECK(t.ec == s.ec);
    KELDORA_CHECK(t.ptr - t0 == s.ptr - s0);
    // What the text is when it fits; a text that does not fit has no contents to compare.
    if (s.ec == std::errc())
        KELDORA_CHECK(standin.compare(0, static_cast<std::size_t>(t.ptr - t0), standard, 0,
                                      static_cast<std::size_t>(s.ptr - s0)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if ((data[0] & 1) == 0) {
        // A copy of its own length, so that a reading past the end is seen by the sanitizer.
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        compareReading(text.data(), text.data() + text.size());
        return 0;
    }
    if (size < 1 + sizeof(double) + 2)
        return 0;
    double value;
    std::memcpy(&value, data + 1, sizeof value);
    const int precision = static_cast<int>(data[1 + sizeof value] & 0x7F) - 1;
    const std::uint8_t roomByte = data[2 + sizeof value];
    const std::size_t room = roomByte & 0x80 ? kAmpleRoom : roomByte & 0x3F;
    compareWriting(value, precision, room);
    return 0;
}
