// Composite formatting. Sections:
//   [HELPER]   the installed text helper
//   [ERRORS]   format errors
//   [TEXT]     UTF-8 output and padding
//   [INTEGERS] integer specifiers (D, X, F, N, G, E, P)
//   [FLOATS]   floating-point specifiers (shortest, G, F, N, E, P, R)
//   [DATES]    date-time patterns
//   [PARSER]   placeholders

#include "framework/utility/UtilityText.h"

#include "framework/utility/detail/CustomNumberFormat.h"

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/console/Debug.h"

// Turns a composite format string and type-erased arguments into UTF-8 text. FormatErased hands
// the work to the installed helper if there is one, otherwise to AppendFormat, which copies
// literal text and resolves each placeholder through AppendArgument. That function picks the
// integer, floating-point, enumeration or date-time routine from the argument's kind, and the
// routine reads the specifier. Everything appends to one output string, so width padding is
// applied afterwards to the part the argument just added. Malformed formats and specifiers that do
// not fit end in a FormatException. The installed helper is the only mutable state shared between
// calls.
ENGINE_REGISTER_TYPE(VovavAzurav::Utility::Text::ITextHelper, "VovavAzurav.Utility+Text+ITextHelper")

namespace VovavAzurav::Utility::Text {

// [HELPER] ----------------------------------------------------------------------------------------

namespace {

// Null means the built-in formatter is used. This is a plain pointer without ownership;
// InstalledHelpers holds the objects.
std::atomic<ITextHelper*> s_textHelper{nullptr};

// Every helper ever installed; deliberately never freed (see SetTextHelper).
std::vector<std::unique_ptr<ITextHelper>>& InstalledHelpers() {
    // Allocated on first use and not destroyed at exit, so a helper remains usable even while
    // other static objects are being torn down.
    static auto* helpers = new std::vector<std::unique_ptr<ITextHelper>>();
    return *helpers;
}
// Guards the InstalledHelpers vector only; readers go through the atomic pointer and never take
// this lock.
std::mutex s_installMutex;

} // namespace

// Makes `textHelper` the current helper; null returns to the built-in formatter. A replaced helper
// stays alive in InstalledHelpers, because another thread may have fetched its pointer and still
// be inside its Format call.
void SetTextHelper(std::unique_ptr<ITextHelper> textHelper) {
    // Taken before the move below, which leaves `textHelper` empty.
    ITextHelper* raw = textHelper.get();
    if (textHelper != nullptr) {
        std::lock_guard lock(s_installMutex);
        InstalledHelpers().push_back(std::move(textHelper));
    }
    // Published only after ownership is stored. The release order pairs with the acquire load in
    // GetTextHelper, so a thread that sees the pointer also sees the fully constructed helper.
    s_textHelper.store(raw, std::memory_order_release);
}

// The returned pointer stays valid after a later SetTextHelper call, since installed helpers are
// not freed.
ITextHelper* GetTextHelper() { return s_textHelper.load(std::memory_order_acquire); }

namespace detail {

// Entry point for already erased arguments. A helper replaces the whole formatting step, so one
// that calls back into this function would recurse without end; AppendFormat does not consult the
// helper.
std::string FormatErased(std::string_view format, std::span<const FormatArg> args) {
    if (ITextHelper* helper = GetTextHelper()) return helper->Format(format, args);
    constexpr std::size_t expectedCharsPerArgument = 8;
    std::string result;
    // Only a size guess to save reallocations; longer results still grow the string as usual.
    result.reserve(format.size() + args.size() * expectedCharsPerArgument);
    AppendFormat(result, format, args);
    return result;
}

// Writes the exception as "type name: message". `exception` must have been converted to a
// std::exception pointer before it became a void pointer, because the cast back cannot adjust the
// address of a derived object.
void AppendException(const void* exception, std::string& output) {
    const auto& e = *static_cast<const std::exception*>(exception);
    output += engine::Debug::ExceptionTypeName(e);
    output += ": ";
    output += e.what();
}

} // namespace detail

namespace {

// [ERRORS] ----------------------------------------------------------------------------------------

[[noreturn]] void ThrowFormatError(std::string_view format, std::string_view problem) {
    std::string message = "Format '";
    message.append(format);
    message += "' is invalid: ";
    message.append(problem);
    message += '.';
    throw FormatException(message);
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

// `kind` is a noun phrase that completes the sentence, as in "specifier 'Q' does not apply to an
// integer".
[[noreturn]] void ThrowBadSpecifier(std::string_view format, std::string_view specifier, std::string_view kind) {
    std::string problem = "specifier ";
    problem += Quoted(specifier);
    problem += " does not apply to ";
    problem.append(kind);
    ThrowFormatError(format, problem);
}

// [TEXT] ------------------------------------------------------------------------------------------

constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr char32_t MaxCodePoint = 0x10FFFF;
constexpr char32_t FirstSurrogate = 0xD800;
constexpr char32_t LastSurrogate = 0xDFFF;

// Encodes one code point in one to four bytes. U+20AC falls in the three-byte range and becomes E2
// 82 AC: the top 4 bits, then two groups of 6. Surrogates and values above the Unicode range
// become U+FFFD, so the output remains valid UTF-8.
void AppendUtf8(std::string& output, char32_t code) {
    if (code > MaxCodePoint || (code >= FirstSurrogate && code <= LastSurrogate)) code = ReplacementCharacter;
    if (code < 0x80) {
        output += static_cast<char>(code);
    } else if (code < 0x800) {
        output += static_cast<char>(0xC0 | (code >> 6));
        output += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        output += static_cast<char>(0xE0 | (code >> 12));
        output += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        output += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        output += static_cast<char>(0xF0 | (code >> 18));
        output += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        output += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        output += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Widths count code points: every byte that is not a UTF-8 continuation byte starts one.
std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Standard specifiers are a letter and at most two digits of precision ("F2", "x8", "D").
struct StandardSpecifier {
    char letter = 0;
    int precision = -1; // -1 when no digits follow the letter
};

// Caps the precision at 99. NumberBufferSize and the digit array in Decimal are sized for that
// limit, so raising it means enlarging both.
constexpr int MaxSpecifierDigits = 2;

// Checks the shape only and leaves it to the caller to decide whether the letter is meaningful.
// "F2" gives letter F and precision 2, "x" gives precision -1, while "F100", "2F" and "F-1" return
// false. The letter keeps its case, because X, G and E print differently in lower case.
bool ParseStandardSpecifier(std::string_view specifier, StandardSpecifier& parsed) {
    if (specifier.empty() || specifier.size() > 1 + MaxSpecifierDigits) return false;
    const char letter = specifier[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
    parsed.letter = letter;
    parsed.precision = -1;
    if (specifier.size() == 1) return true;
    int precision = 0;
    for (char c : specifier.substr(1)) {
        if (c < '0' || c > '9') return false;
        precision = precision * 10 + (c - '0');
    }
    parsed.precision = precision;
    return true;
}

// ASCII only and independent of the locale; other characters pass through unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr int DefaultFixedDecimals = 2; // invariant culture's number decimal digits
constexpr int DefaultExponentDecimals = 6;
constexpr int GroupSize = 3;
constexpr double PercentScale = 100.0;
constexpr std::size_t NumberBufferSize = 512; // 309 integer digits + 99 decimals + sign and point fit

// Inserts a comma wherever the number of integer digits still to come is a multiple of three. For
// "-1234567.89" that happens with 6 and 3 digits left, giving "-1,234,567.89". The fraction is
// copied without grouping.
void AppendGrouped(std::string& output, std::string_view digits) {
    // digits: an optional '-', integer digits, then an optional fraction starting with '.'
    std::size_t start = 0;
    if (!digits.empty() && digits[0] == '-') {
        output += '-';
        start = 1;
    }
    std::size_t point = digits.find('.', start);
    if (point == std::string_view::npos) point = digits.size();
    for (std::size_t i = start; i < point; ++i) {
        const std::size_t remaining = point - i;
        // The test against `start` prevents a leading comma when the digit count is itself a
        // multiple of three, as in "123".
        if (i != start && remaining % GroupSize == 0) output += ',';
        output += digits[i];
    }
    output.append(digits.substr(point));
}

// [FLOATS] ----------------------------------------------------------------------------------------

constexpr int DoubleGeneralDigits = 15; // shortest text switches to exponent form at 1E+15
constexpr int FloatGeneralDigits = 7;   // and at 1E+07 for single precision
// The comparison in AppendGeneral is strict, so exponent -4 is the lowest still written in fixed
// form: 0.0001 stays as it is and 0.00001 becomes 1E-05.
constexpr int GeneralMinExponent = -5;  // and below 1E-04
constexpr int GeneralExponentDigits = 2;
constexpr int ScientificExponentDigits = 3;
constexpr int DoubleFractionBits = 52;
constexpr int DoubleExponentMask = 0x7FF;
constexpr int DoubleExponentBias = 1075; // bias 1023 plus the 52 fraction bits

// Number of binary digits after the point in v's exact value (which has as many decimal digits).
int FractionalBits(double v) {
    if (v == 0 || !std::isfinite(v)) return 0;
    const auto bits = std::bit_cast<uint64_t>(v);
    const int biasedExponent = static_cast<int>((bits >> DoubleFractionBits) & DoubleExponentMask);
    uint64_t mantissa = bits & ((uint64_t{1} << DoubleFractionBits) - 1);
    int exponent = 1 - DoubleExponentBias; // subnormal
    if (biasedExponent != 0) {
        // Normal numbers have an implicit leading one bit that is not stored; subnormal numbers do
        // not have it and share one fixed exponent.
        mantissa |= uint64_t{1} << DoubleFractionBits;
        exponent = biasedExponent - DoubleExponentBias;
    }
    const int lowest = exponent + std::countr_zero(mantissa);
    return lowest < 0 ? -lowest : 0;
}

// Fixed point with `precision` decimals, midpoints rounded away from zero. A midpoint can only
// occur when the exact value has exactly precision + 1 decimals; then those are printed exactly
// and the last one (always a 5) is rounded by hand.
std::size_t FormatFixed(char* buffer, double v, int precision) {
    char* end = buffer + NumberBufferSize;
    // Not a midpoint, so the correctly rounded result of to_chars is already the nearest one and
    // no tie rule is involved.
    if (FractionalBits(v) != precision + 1) {
        return static_cast<std::size_t>(std::to_chars(buffer, end, v, std::chars_format::fixed, precision).ptr -
                                        buffer);
    }
    std::size_t length =
        static_cast<std::size_t>(std::to_chars(buffer, end, v, std::chars_format::fixed, precision + 1).ptr - buffer);
    --length;                     // the midpoint digit
    if (precision == 0) --length; // and the point before it
    // Keeps the carry loop away from the minus sign. Rounding works on the digits alone, so -2.5
    // without decimals becomes -3, away from zero.
    std::size_t first = buffer[0] == '-' ? 1 : 0;
    std::size_t i = length;
    // Adds one to the last kept digit. A 9 turns into 0 and passes the carry to the left, stepping
    // over the decimal point; the first digit below 9 absorbs it and ends the work.
    while (i > first) {
        --i;
        if (buffer[i] == '.') continue;
        if (buffer[i] != '9') {
            ++buffer[i];
            return length;
        }
        buffer[i] = '0';
    }
    // carried past the first digit: 9.995 -> 10.00
    for (std::size_t j = length; j > first; --j)
        buffer[j] = buffer[j - 1];
    // Each digit was a 9 and is now 0, so the text grows by one place: 99.5 without decimals goes
    // from "99" to "00", is shifted right and becomes "100".
    buffer[first] = '1';
    return length + 1;
}

// A number as its significant digits and a power of ten, so that AppendGeneral can place the point
// itself. 125 is held as digits "125" with exponent 2, and 1500 as digits "15" with exponent 3.
struct Decimal {
    bool negative = false;
    char digits[128] = {}; // G99 asks for 99 digits
    int count = 0;         // significant digits, no trailing zeros
    int exponent = 0;      // of the first digit
};

// Decimal digits of to_chars' scientific text ("-1.25e+02").
Decimal ParseScientific(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.' && d.count < static_cast<int>(sizeof(d.digits))) d.digits[d.count++] = text[i];
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a plus has to be skipped first.
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    d.exponent = exponent;
    // Dropping trailing zeros is what makes the general format print 2.50 as "2.5". At least one
    // digit is kept, so zero still has a digit to print.
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    return d;
}

// Writes the sign in both directions and pads the magnitude with zeros: exponent -7 with three
// digits becomes "E-007". Longer exponents are not cut.
void AppendExponent(std::string& output, char e, int exponent, int minDigits) {
    output += e;
    output += exponent < 0 ? '-' : '+';
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof(digits), exponent < 0 ? -exponent : exponent).ptr;
    for (int pad = minDigits - static_cast<int>(end - digits); pad > 0; --pad)
        output += '0';
    output.append(digits, end);
}

// General layout: fixed while GeneralMinExponent < exponent < threshold, else d.dddE+xx.
void AppendGeneral(std::string& output, const Decimal& d, int threshold, char e) {
    if (d.negative) output += '-';
    if (d.exponent > GeneralMinExponent && d.exponent < threshold) {
        // The value is below one, so zeros stand between the point and the first digit: digits
        // "123" with exponent -3 need two of them and give "0.00123".
        if (d.exponent < 0) {
            output += "0.";
            output.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            output.append(d.digits, static_cast<std::size_t>(d.count));
            return;
        }
        const int integerDigits = d.exponent + 1;
        // Places beyond the stored digits are filled with zeros, restoring those that
        // ParseScientific removed.
        for (int i = 0; i < integerDigits; ++i)
            output += i < d.count ? d.digits[i] : '0';
        if (d.count > integerDigits) {
            output += '.';
            output.append(d.digits + integerDigits, static_cast<std::size_t>(d.count - integerDigits));
        }
        return;
    }
    output += d.digits[0];
    if (d.count > 1) {
        output += '.';
        output.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    AppendExponent(output, e, d.exponent, GeneralExponentDigits);
}

// Prints the fewest digits that read back as the same value. `single` must be set for values that
// began as float: 0.1f widened to double needs "0.10000000149011612" to round-trip, but as a float
// only "0.1".
void AppendShortest(std::string& output, double v, bool single) {
    char buffer[64];
    char* end =
        single
            ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(v), std::chars_format::scientific).ptr
            : std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::scientific).ptr;
    const Decimal d = ParseScientific(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    AppendGeneral(output, d, single ? FloatGeneralDigits : DoubleGeneralDigits, 'E');
}

// A custom pattern of digit placeholders ("#0.0", "##.##"): only '#', '0' and at most one '.'.
bool IsCustomDigitPattern(std::string_view specifier) {
    if (specifier.empty() || specifier.find_first_not_of("#0.") != std::string_view::npos) return false;
    return specifier.find('.') == specifier.rfind('.');
}

// Shared by float, double and the integer specifiers that need fractions or exponents. `single`
// selects the precision of the shortest form and of custom patterns; the other formats print the
// widened double. `format` is used only in error messages.
void AppendFloating(std::string& output, double v, bool single, std::string_view specifier, std::string_view format) {
    // Tested first because ParseStandardSpecifier would reject these patterns as they do not start
    // with a letter.
    if (IsCustomDigitPattern(specifier)) {
        namespace custom = ::VovavAzurav::Utility::detail;
        output += custom::FormatCustomNumber(v, specifier,
                                             single ? custom::kSingleSignificantDigits : custom::kDoubleSignificantDigits);
        return;
    }
    StandardSpecifier parsed;
    if (!specifier.empty() && !ParseStandardSpecifier(specifier, parsed))
        ThrowBadSpecifier(format, specifier, "a floating-point number");
    // Handled before the switch because to_chars writes its own lower-case names for these values,
    // and the parsing below expects digits and an exponent.
    if (std::isnan(v)) {
        output += "NaN";
        return;
    }
    if (std::isinf(v)) {
        output += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char buffer[NumberBufferSize];
    // With an empty specifier `parsed` keeps its defaults, so the precision is -1 and the G branch
    // falls through to the shortest form.
    switch (specifier.empty() ? 'G' : Upper(parsed.letter)) {
    case 'R':
        AppendShortest(output, v, single);
        return;
    case 'G': {
        if (parsed.precision <= 0) {
            AppendShortest(output, v, single);
            return;
        }
        // The precision of G counts significant digits, whereas to_chars counts digits after the
        // point, hence the minus one. G3 of 1234.5 yields "1.23e+03"; its exponent 3 is not below
        // the threshold 3, so "1.23E+03" is printed. G5 prints "1234.5".
        char* end =
            std::to_chars(buffer, buffer + NumberBufferSize, v, std::chars_format::scientific, parsed.precision - 1)
                .ptr;
        const Decimal d = ParseScientific(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
        AppendGeneral(output, d, parsed.precision, parsed.letter == 'g' ? 'e' : 'E');
        return;
    }
    case 'F': {
        const std::size_t length =
            FormatFixed(buffer, v, parsed.precision < 0 ? DefaultFixedDecimals : parsed.precision);
        output.append(buffer, length);
        return;
    }
    case 'N': {
        const std::size_t length =
            FormatFixed(buffer, v, parsed.precision < 0 ? DefaultFixedDecimals : parsed.precision);
        AppendGrouped(output, std::string_view(buffer, length));
        return;
    }
    case 'P': {
        // Scaling comes before rounding, so the precision applies to the percentage: 0.12345 with
        // P1 becomes 12.345 and prints "12.3 %".
        const std::size_t length =
            FormatFixed(buffer, v * PercentScale, parsed.precision < 0 ? DefaultFixedDecimals : parsed.precision);
        AppendGrouped(output, std::string_view(buffer, length));
        output += " %";
        return;
    }
    case 'E': {
        const int precision = parsed.precision < 0 ? DefaultExponentDecimals : parsed.precision;
        char* end = std::to_chars(buffer, buffer + NumberBufferSize, v, std::chars_format::scientific, precision).ptr;
        std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
        // The mantissa is copied as it is and only the exponent is rewritten, from at least two
        // digits to at least three: 1234.5 with E2 goes from "1.23e+03" to "1.23E+003". An 'e'
        // specifier keeps the lower-case letter.
        const std::size_t e = text.find('e');
        output.append(text.substr(0, e));
        int exponent = 0;
        std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
        AppendExponent(output, parsed.letter, text[e + 1] == '-' ? -exponent : exponent, ScientificExponentDigits);
        return;
    }
    default:
        ThrowBadSpecifier(format, specifier, "a floating-point number");
    }
}

// [INTEGERS] --------------------------------------------------------------------------------------

struct Integer {
    bool negative = false;
    // Unsigned, because the magnitude of the lowest int64_t value, 2^63, does not fit into
    // int64_t.
    uint64_t magnitude = 0;
    uint64_t bits = 0; // two's complement bits, masked to the value's size
    uint8_t size = 0;
};

Integer MakeSigned(int64_t value, uint8_t size) {
    Integer i;
    i.negative = value < 0;
    // Negating after the conversion to unsigned is well defined for every input, including the
    // lowest int64_t value, where negating the signed value would overflow.
    i.magnitude = i.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    constexpr int bitsPerByte = 8;
    // Shifting a 64-bit value by 64 is undefined, so the full-width mask is a separate case. For
    // -1 in one byte the mask is 0xFF, which makes X print "FF" instead of sixteen digits.
    const uint64_t mask = size >= sizeof(uint64_t) ? ~uint64_t{0} : (uint64_t{1} << (size * bitsPerByte)) - 1;
    i.bits = static_cast<uint64_t>(value) & mask;
    i.size = size;
    return i;
}

Integer MakeUnsigned(uint64_t value, uint8_t size) {
    Integer i;
    i.magnitude = value;
    i.bits = value;
    i.size = size;
    return i;
}

// Pads with leading zeros up to `minDigits`; zero or a negative value, such as an absent precision
// of -1, adds none. The sign is the caller's job and must be written first, so that -42 with D5
// reads "-00042".
void AppendDecimalDigits(std::string& output, uint64_t magnitude, int minDigits) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof(digits), magnitude).ptr;
    for (int pad = minDigits - static_cast<int>(end - digits); pad > 0; --pad)
        output += '0';
    output.append(digits, end);
}

// Magnitudes above 2^53 may be rounded to the nearest double, so this serves only the formats that
// go through AppendFloating.
double ToDouble(const Integer& i) {
    const double magnitude = static_cast<double>(i.magnitude);
    return i.negative ? -magnitude : magnitude;
}

// D, X, F and N work on the integer itself and remain exact for all 64 bits. E, P and a G that has
// to shorten the number go through double.
void AppendInteger(std::string& output, const Integer& i, std::string_view specifier, std::string_view format) {
    if (specifier.empty()) {
        if (i.negative) output += '-';
        AppendDecimalDigits(output, i.magnitude, 0);
        return;
    }
    StandardSpecifier parsed;
    if (!ParseStandardSpecifier(specifier, parsed)) ThrowBadSpecifier(format, specifier, "an integer");
    switch (Upper(parsed.letter)) {
    case 'D':
        if (i.negative) output += '-';
        AppendDecimalDigits(output, i.magnitude, parsed.precision);
        return;
    case 'X': {
        // to_chars produces lower-case digits, which are raised only for 'X'. The precision is a
        // minimum: 255 with X4 gives "00FF", and a longer number is not truncated.
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof(digits), i.bits, 16).ptr;
        for (int pad = parsed.precision - static_cast<int>(end - digits); pad > 0; --pad)
            output += '0';
        if (parsed.letter == 'X')
            for (char* c = digits; c != end; ++c)
                *c = Upper(*c);
        output.append(digits, end);
        return;
    }
    case 'G': {
        char digits[24];
        const int count = static_cast<int>(std::to_chars(digits, digits + sizeof(digits), i.magnitude).ptr - digits);
        // With enough precision for every digit the number is printed in full and exact. Otherwise
        // it needs rounding and an exponent: 12345 with G3 becomes "1.23E+04".
        if (parsed.precision <= 0 || parsed.precision >= count) {
            if (i.negative) output += '-';
            output.append(digits, static_cast<std::size_t>(count));
            return;
        }
        AppendFloating(output, ToDouble(i), false, specifier, format);
        return;
    }
    case 'F':
    case 'N': {
        const int decimals = parsed.precision < 0 ? DefaultFixedDecimals : parsed.precision;
        // Room for a sign and the 20 digits of the largest 64-bit magnitude.
        char digits[24];
        char* end = digits;
        if (i.negative) *end++ = '-';
        end = std::to_chars(end, digits + sizeof(digits), i.magnitude).ptr;
        std::string_view text(digits, static_cast<std::size_t>(end - digits));
        if (Upper(parsed.letter) == 'N')
            AppendGrouped(output, text);
        else
            output.append(text);
        // An integer has no fraction, so the decimals are plain zeros: -1234567 with N gives
        // "-1,234,567.00". With F0 the point is left out as well.
        if (decimals > 0) {
            output += '.';
            output.append(static_cast<std::size_t>(decimals), '0');
        }
        return;
    }
    case 'E':
    case 'P':
        AppendFloating(output, ToDouble(i), false, specifier, format);
        return;
    default:
        ThrowBadSpecifier(format, specifier, "an integer");
    }
}

// Prints the enumerator's text for an empty specifier, G or F, and the number when no text is
// available. D prints the number and X the fixed-width bits. Unlike integers, enumerations take no
// precision.
void AppendEnum(std::string& output, const FormatArg& arg, std::string_view specifier, std::string_view format) {
    const Integer value = arg.EnumIsSigned() ? MakeSigned(arg.SignedValue(), arg.Size())
                                             : MakeUnsigned(static_cast<uint64_t>(arg.SignedValue()), arg.Size());
    // A specifier longer than one character yields 0, matches none of the branches below and ends
    // in the error, so "D2" is rejected.
    const char letter = specifier.size() == 1 ? Upper(specifier[0]) : 0;
    if (specifier.empty() || letter == 'G' || letter == 'F') {
        if (!arg.TextValue().empty()) {
            output.append(arg.TextValue());
            return;
        }
        AppendInteger(output, value, {}, format);
        return;
    }
    if (letter == 'D') {
        AppendInteger(output, value, {}, format);
        return;
    }
    if (letter == 'X') {
        // an enumeration's hexadecimal form always shows every digit of its size
        constexpr int hexDigitsPerByte = 2;
        // Builds a specifier for AppendInteger and keeps the letter's case: a one-byte enumeration
        // with value 10 uses "X2" and prints "0A". An eight-byte one needs "X16", which still fits
        // the two-digit precision limit.
        const std::string fullWidth = std::string(1, specifier[0]) + std::to_string(value.size * hexDigitsPerByte);
        AppendInteger(output, value, fullWidth, format);
        return;
    }
    ThrowBadSpecifier(format, specifier, "an enumeration");
}

// [DATES] -----------------------------------------------------------------------------------------

constexpr int64_t NanosecondsPerSecond = 1000000000;
constexpr int64_t NanosecondsPerTick = 100; // fractions go down to 7 digits
constexpr int MaxFractionDigits = 7;
constexpr int DecimalBase = 10;
constexpr int TmBaseYear = 1900;
constexpr int HoursPerHalfDay = 12;
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr int YearsPerCentury = 100;

// Indexed by tm_mon, which starts at 0 for January, so the order matters.
constexpr const char* MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
// Indexed by tm_wday, where Sunday is 0.
constexpr const char* DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// Short names are the first three letters of the full ones, so a translated table would need real
// abbreviations if its prefixes do not serve.
constexpr std::size_t AbbreviationLength = 3;

struct BrokenDownTime {
    std::tm tm{};
    int64_t ticks = 0;      // 100 ns units within the second
    // Zero for UTC; for local time it is the offset in force at that very moment, daylight saving
    // included.
    long offsetSeconds = 0; // local offset from UTC
};

// Splits nanoseconds since the Unix epoch into calendar fields and ticks.
BrokenDownTime BreakDown(int64_t nanoseconds, bool utc) {
    int64_t seconds = nanoseconds / NanosecondsPerSecond;
    int64_t remainder = nanoseconds % NanosecondsPerSecond;
    // Division truncates towards zero, so times before the epoch need flooring to keep the
    // fraction positive: -1.5 s divides into -1 and -0.5 s, and becomes -2 s plus 0.5 s.
    if (remainder < 0) {
        remainder += NanosecondsPerSecond;
        --seconds;
    }
    BrokenDownTime t;
    const std::time_t time = static_cast<std::time_t>(seconds);
    if (utc)
        gmtime_r(&time, &t.tm);
    else
        localtime_r(&time, &t.tm);
    t.ticks = remainder / NanosecondsPerTick;
    t.offsetSeconds = utc ? 0 : t.tm.tm_gmtoff;
    return t;
}

// `minDigits` does not include the minus sign.
void AppendNumber(std::string& output, int64_t value, int minDigits) {
    if (value < 0) {
        output += '-';
        value = -value;
    }
    AppendDecimalDigits(output, static_cast<uint64_t>(value), minDigits);
}

// Counts equal characters starting at `i`, which must be inside the pattern; the result is at
// least 1.
std::size_t RunLength(std::string_view pattern, std::size_t i) {
    std::size_t j = i + 1;
    while (j < pattern.size() && pattern[j] == pattern[i])
        ++j;
    return j - i;
}

// `count` is the number of 'z' letters. For an offset of 19800 seconds they give "+5", "+05" and
// "+05:30".
void AppendOffset(std::string& output, long offsetSeconds, std::size_t count) {
    output += offsetSeconds < 0 ? '-' : '+';
    // The sign is split off first, so that hours and minutes are both taken from a positive
    // number: -12600 seconds gives "-03:30".
    const long absolute = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    AppendNumber(output, absolute / SecondsPerHour, count >= 2 ? 2 : 1);
    if (count >= 3) {
        output += ':';
        AppendNumber(output, absolute % SecondsPerHour / SecondsPerMinute, 2);
    }
}

// Declared ahead because the '%' token calls back into the pattern loop, which in turn calls
// AppendDateToken.
void AppendDatePattern(std::string& output, std::string_view pattern, const BrokenDownTime& t, std::string_view format);

// Formats the token at `i` and moves `i` past it. Every branch consumes at least one character,
// which is what lets the loop in AppendDatePattern finish.
void AppendDateToken(std::string& output, std::string_view pattern, std::size_t& i, const BrokenDownTime& t,
                     std::string_view format) {
    const char c = pattern[i];
    const std::tm& tm = t.tm;
    std::size_t count = 1;
    switch (c) {
    case 'y': {
        count = RunLength(pattern, i);
        const int year = tm.tm_year + TmBaseYear;
        // One or two letters print the year within the century: 2005 gives "5" for y and "05" for
        // yy. Longer runs print the full year, padded to the run's length.
        if (count <= 2)
            AppendNumber(output, year % YearsPerCentury, static_cast<int>(count));
        else
            AppendNumber(output, year, static_cast<int>(count));
        break;
    }
    case 'M':
        count = RunLength(pattern, i);
        if (count <= 2)
            AppendNumber(output, tm.tm_mon + 1, static_cast<int>(count));
        else
            output.append(std::string_view(MonthNames[tm.tm_mon])
                              .substr(0, count == AbbreviationLength ? AbbreviationLength : std::string_view::npos));
        break;
    case 'd':
        count = RunLength(pattern, i);
        if (count <= 2)
            AppendNumber(output, tm.tm_mday, static_cast<int>(count));
        else
            output.append(std::string_view(DayNames[tm.tm_wday])
                              .substr(0, count == AbbreviationLength ? AbbreviationLength : std::string_view::npos));
        break;
    case 'H':
    case 'h':
    case 'm':
    case 's': {
        count = RunLength(pattern, i);
        int value = c == 'H' ? tm.tm_hour : c == 'm' ? tm.tm_min : tm.tm_sec;
        // On the 12-hour clock both midnight and noon read 12, and 13 reads 1.
        if (c == 'h') value = tm.tm_hour % HoursPerHalfDay == 0 ? HoursPerHalfDay : tm.tm_hour % HoursPerHalfDay;
        AppendNumber(output, value, count >= 2 ? 2 : 1);
        break;
    }
    case 'f':
    case 'F': {
        count = RunLength(pattern, i);
        if (count > static_cast<std::size_t>(MaxFractionDigits)) ThrowFormatError(format, "too many fraction digits");
        int64_t fraction = t.ticks;
        // Cuts the seven-digit fraction down to `count` digits by truncating, not rounding, so
        // 0.9999 s with "ff" shows 99 and can never spill into the next second.
        for (std::size_t k = count; k < static_cast<std::size_t>(MaxFractionDigits); ++k)
            fraction /= DecimalBase;
        char digits[MaxFractionDigits + 1];
        char* end = digits;
        // The zeros are laid down first and the digits written over them from the right, which
        // keeps leading zeros: 0.005 s with "fff" leaves 5 and prints "005".
        for (std::size_t k = 0; k < count; ++k)
            *end++ = '0';
        for (char* p = end; fraction > 0 && p != digits;) {
            *--p = static_cast<char>('0' + fraction % DecimalBase);
            fraction /= DecimalBase;
        }
        // The capital form drops trailing zeros, so 0.5 s with "FFF" prints "5" where "fff" prints
        // "500".
        if (c == 'F') {
            while (end != digits && end[-1] == '0')
                --end;
            // an all-zero optional fraction also drops the point before it
            if (end == digits && !output.empty() && output.back() == '.') output.pop_back();
        }
        output.append(digits, end);
        break;
    }
    case 't':
        count = RunLength(pattern, i);
        output.append(std::string_view(tm.tm_hour < HoursPerHalfDay ? "AM" : "PM").substr(0, count >= 2 ? 2 : 1));
        break;
    case 'z':
        count = RunLength(pattern, i);
        AppendOffset(output, t.offsetSeconds, count);
        break;
    case 'K':
        AppendOffset(output, t.offsetSeconds, 3);
        break;
    case 'g':
        count = RunLength(pattern, i);
        output += "A.D.";
        break;
    case ':':
        output += ':';
        break;
    case '/':
        output += '/';
        break;
    case '\'':
    case '"': {
        // A quoted part ends at the same kind of quote that opened it, so the other kind can
        // appear inside. There are no escapes within quotes.
        const std::size_t close = pattern.find(c, i + 1);
        if (close == std::string_view::npos)
            ThrowFormatError(format, "a quoted text in the date pattern is not closed");
        output.append(pattern.substr(i + 1, close - i - 1));
        // Covers both quotes: for 'T' the closing one is two places on, and three characters are
        // consumed.
        count = close - i + 1;
        break;
    }
    case '\\':
        if (i + 1 >= pattern.size()) ThrowFormatError(format, "the date pattern ends with an escape");
        output += pattern[i + 1];
        count = 2;
        break;
    case '%':
        // A second '%' is refused, which also limits the recursion below to one level.
        if (i + 1 >= pattern.size() || pattern[i + 1] == '%')
            ThrowFormatError(format, "'%' must be followed by one date pattern letter");
        // "%d" is the way to ask for the day number alone, since a specifier of just "d" selects
        // the standard date pattern in AppendDateTime.
        AppendDatePattern(output, pattern.substr(i + 1, 1), t, format);
        count = 2;
        break;
    default:
        output += c;
        break;
    }
    i += count;
}

void AppendDatePattern(std::string& output, std::string_view pattern, const BrokenDownTime& t,
                       std::string_view format) {
    for (std::size_t i = 0; i < pattern.size();)
        AppendDateToken(output, pattern, i, t, format);
}

// Maps a one-letter specifier to a custom pattern. `utc` makes BreakDown convert to UTC, which the
// patterns with a literal GMT or Z depend on to be correct.
struct StandardDatePattern {
    char letter;
    const char* pattern;
    bool utc;
};

// Letters are case-sensitive and must be unique. Literal text is quoted because letters such as M
// would otherwise be read as date tokens.
constexpr StandardDatePattern StandardDatePatterns[] = {
    {'d', "MM/dd/yyyy", false},
    {'D', "dddd, dd MMMM yyyy", false},
    {'f', "dddd, dd MMMM yyyy HH:mm", false},
    {'F', "dddd, dd MMMM yyyy HH:mm:ss", false},
    {'g', "MM/dd/yyyy HH:mm", false},
    {'G', "MM/dd/yyyy HH:mm:ss", false},
    {'m', "MMMM dd", false},
    {'M', "MMMM dd", false},
    {'o', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK", false},
    {'O', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK", false},
    {'r', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", true},
    {'R', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", true},
    {'s', "yyyy'-'MM'-'dd'T'HH':'mm':'ss", false},
    {'t', "HH:mm", false},
    {'T', "HH:mm:ss", false},
    {'u', "yyyy'-'MM'-'dd HH':'mm':'ss'Z'", true},
    {'U', "dddd, dd MMMM yyyy HH:mm:ss", true},
    {'y', "yyyy MMMM", false},
    {'Y', "yyyy MMMM", false},
};

// An empty specifier means "G". One character is looked up in the table and anything longer is
// read as a custom pattern, which shows local time.
void AppendDateTime(std::string& output, int64_t nanoseconds, std::string_view specifier, std::string_view format) {
    std::string_view pattern = specifier.empty() ? std::string_view("G") : specifier;
    bool utc = false;
    if (pattern.size() == 1) {
        const StandardDatePattern* standard = nullptr;
        for (const auto& candidate : StandardDatePatterns)
            if (candidate.letter == pattern[0]) standard = &candidate;
        if (standard == nullptr) ThrowBadSpecifier(format, specifier, "a date-time");
        pattern = standard->pattern;
        utc = standard->utc;
    }
    // The time is broken down only now, because the standard pattern decides between UTC and local
    // time.
    AppendDatePattern(output, pattern, BreakDown(nanoseconds, utc), format);
}

// [PARSER] ----------------------------------------------------------------------------------------

constexpr std::size_t MaxPlaceholderNumber = 1000000; // indexes and widths stay below this

// Booleans, characters, texts and objects ignore the specifier. An absent argument adds nothing,
// yet AppendFormat still pads it, so "{0,5}" then gives five spaces.
void AppendArgument(std::string& output, const FormatArg& arg, std::string_view specifier, std::string_view format) {
    switch (arg.GetKind()) {
    case FormatArg::Kind::Absent:
        return;
    case FormatArg::Kind::Bool:
        output += arg.BoolValue() ? "True" : "False";
        return;
    case FormatArg::Kind::Char:
        AppendUtf8(output, arg.CharValue());
        return;
    case FormatArg::Kind::Signed:
        AppendInteger(output, MakeSigned(arg.SignedValue(), arg.Size()), specifier, format);
        return;
    case FormatArg::Kind::Unsigned:
        AppendInteger(output, MakeUnsigned(arg.UnsignedValue(), arg.Size()), specifier, format);
        return;
    case FormatArg::Kind::Float:
        AppendFloating(output, arg.FloatValue(), true, specifier, format);
        return;
    case FormatArg::Kind::Double:
        AppendFloating(output, arg.DoubleValue(), false, specifier, format);
        return;
    case FormatArg::Kind::Text:
        output.append(arg.TextValue());
        return;
    case FormatArg::Kind::DateTime:
        AppendDateTime(output, arg.SignedValue(), specifier, format);
        return;
    case FormatArg::Kind::Enum:
        AppendEnum(output, arg, specifier, format);
        return;
    case FormatArg::Kind::Object:
        arg.AppendObject(output);
        return;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpaces(std::string_view format, std::size_t& i) {
    while (i < format.size() && format[i] == ' ')
        ++i;
}

// Reads digits from `i` and leaves it on the first character that is not one. `what` names the
// number in the error messages.
std::size_t ParseNumber(std::string_view format, std::size_t& i, const char* what) {
    if (i >= format.size()) ThrowFormatError(format, "a brace is not closed");
    if (!IsDigit(format[i])) ThrowFormatError(format, std::string("a placeholder has no ") + what);
    std::size_t value = 0;
    while (i < format.size() && IsDigit(format[i])) {
        value = value * 10 + static_cast<std::size_t>(format[i] - '0');
        // Checked after every digit, so even a very long run of digits is refused before the value
        // could overflow.
        if (value >= MaxPlaceholderNumber)
            ThrowFormatError(format, std::string("a placeholder's ") + what + " is too large");
        ++i;
    }
    return value;
}

} // namespace

// Scans the format once from left to right, alternating between literal runs and placeholders of
// the form {index,width:specifier}, where width and specifier are optional. Arguments may be used
// repeatedly or not at all. The output is only appended to, so text already in it is preserved.
void AppendFormat(std::string& output, std::string_view format, std::span<const FormatArg> args) {
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t runStart = i;
        // Stops at either brace, since a single closing brace outside a placeholder is an error
        // too.
        while (i < n && format[i] != '{' && format[i] != '}')
            ++i;
        output.append(format.data() + runStart, i - runStart);
        if (i == n) return;

        if (format[i] == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                output += '}';
                i += 2;
                continue;
            }
            ThrowFormatError(format, "a closing brace at position " + std::to_string(i) + " has no opening brace");
        }
        if (i + 1 < n && format[i + 1] == '{') {
            output += '{';
            i += 2;
            continue;
        }

        ++i;
        // The index must follow the brace directly; spaces are accepted only after it and around
        // the width.
        const std::size_t index = ParseNumber(format, i, "argument index");
        SkipSpaces(format, i);
        long width = 0;
        if (i < n && format[i] == ',') {
            ++i;
            SkipSpaces(format, i);
            const bool leftAligned = i < n && format[i] == '-';
            if (leftAligned) ++i;
            width = static_cast<long>(ParseNumber(format, i, "width"));
            // A negative width stands for left alignment and a positive one for right alignment.
            // Zero means no padding, whether it was written or left out.
            if (leftAligned) width = -width;
            SkipSpaces(format, i);
        }
        std::string_view specifier;
        if (i < n && format[i] == ':') {
            const std::size_t specifierStart = ++i;
            // The specifier runs to the first closing brace and is kept verbatim, spaces included.
            // A doubled closing brace is no escape here: "{0:F2}}}" is a placeholder with F2
            // followed by a literal "}".
            while (i < n && format[i] != '}') {
                if (format[i] == '{') ThrowFormatError(format, "an opening brace inside a format specifier");
                ++i;
            }
            specifier = format.substr(specifierStart, i - specifierStart);
        }
        if (i >= n) ThrowFormatError(format, "a brace is not closed");
        if (format[i] != '}')
            ThrowFormatError(format, "unexpected character in a placeholder at position " + std::to_string(i));
        ++i;
        // Checked once the placeholder is complete, so a syntax error in it is reported before a
        // bad index.
        if (index >= args.size()) {
            ThrowFormatError(format, "index " + std::to_string(index) + " is beyond the " +
                                         std::to_string(args.size()) + " argument(s)");
        }

        // Remembers where this argument begins, so that only its own text is measured and padded.
        const std::size_t argumentStart = output.size();
        AppendArgument(output, args[index], specifier, format);
        if (width == 0) continue;
        const std::size_t length = CountCodePoints(std::string_view(output).substr(argumentStart));
        const std::size_t wanted = static_cast<std::size_t>(width < 0 ? -width : width);
        // The width is a minimum; longer text is left whole.
        if (length >= wanted) continue;
        // Right alignment inserts the spaces in front of the argument: "{0,6:F1}" with 2.25
        // appends "2.3" and then puts three spaces before it.
        if (width > 0)
            output.insert(argumentStart, wanted - length, ' ');
        else
            output.append(wanted - length, ' ');
    }
}

} // namespace VovavAzurav::Utility::Text
