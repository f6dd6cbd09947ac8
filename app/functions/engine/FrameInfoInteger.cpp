/*
 * Strips the sign, picks the base from the prefix, then has from_chars read the rest as an
 * unsigned magnitude that must use up the text.
 */
#include "functions/engine/FrameInfoInteger.h"

#include <charconv>

namespace zvk {

int64_t FrameInfoIntegerValue(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        // "08" fails as octal and gives 0, while a lone "0" stays decimal.
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    // Digits only from here: a second sign or a bare prefix is no number.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return 0;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    // The magnitude 9223372036854775808 fits only with a minus, giving INT64_MIN; negating while
    // unsigned avoids signed overflow.
    if (negative)
        return magnitude <= uint64_t(INT64_MAX) + 1 ? int64_t(0 - magnitude) : 0;
    return magnitude <= uint64_t(INT64_MAX) ? int64_t(magnitude) : 0;
}

}  // namespace zvk
