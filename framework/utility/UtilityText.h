#pragma once
// Composite text formatting ("{0}", "{1,-8}", "{2:F2}", "{3:x2}", "{4:HH:mm:ss.fff}") with 1 to 16
// arguments of their own types, done by a replaceable text helper when one is installed and
// directly otherwise. Invariant culture: '.' is the decimal separator whatever the locale.
// Callable from any thread.
//
// Argument conversion (see MakeFormatArg):
//   null pointers, nullptr, empty std::optional, null smart pointers -> absent (empty text)
//   bool -> "True"/"False"; char -> that byte; char16_t/char32_t -> the character
//   integers and floats -> numbers (the specifier applies)
//   enumerations -> the member name from an ADL `const char* EnumName(E)` when one exists and
//                   knows the value, else the number
//   texts (const char*, std::string, std::string_view) -> the text
//   std::chrono::system_clock::time_point -> local date-time (the specifier applies)
//   std::exception -> engine::Debug::ExceptionTypeName(e) + ": " + e.what()
//   engine::Type -> its full name; classes with ToString() -> that text
//   a non-null pointer or smart pointer -> its pointee by the rules above

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Type.h"
#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav {

// A malformed composite format: an index beyond the arguments, an unclosed or a lone brace, a
// bad width or a specifier that does not apply. The message names the problem and the format.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Utility::Text {

// Most arguments one Format call takes.
inline constexpr std::size_t MaxFormatArgumentCount = 16;

// One type-erased argument. It borrows what it refers to (texts, objects): it is valid only
// during the Format call that made it.
class FormatArg {
public:
    enum class Kind : uint8_t { Absent, Bool, Char, Signed, Unsigned, Float, Double, Text, DateTime, Enum, Object };
    // Appends an object's text form to `output`.
    using AppendText = void (*)(const void* object, std::string& output);

    static FormatArg Absent() { return FormatArg(Kind::Absent); }
    static FormatArg Bool(bool value) {
        FormatArg arg(Kind::Bool);
        arg.m_unsigned = value ? 1 : 0;
        return arg;
    }
    // A Unicode code point (a lone UTF-16 surrogate shows as U+FFFD).
    static FormatArg Char(char32_t value) {
        FormatArg arg(Kind::Char);
        arg.m_unsigned = value;
        return arg;
    }
    // An integer of `size` bytes (1, 2, 4 or 8); the size bounds hexadecimal output of negatives.
    static FormatArg Signed(int64_t value, uint8_t size) {
        FormatArg arg(Kind::Signed);
        arg.m_signed = value;
        arg.m_size = size;
        return arg;
    }
    static FormatArg Unsigned(uint64_t value, uint8_t size) {
        FormatArg arg(Kind::Unsigned);
        arg.m_unsigned = value;
        arg.m_size = size;
        return arg;
    }
    static FormatArg Float(float value) {
        FormatArg arg(Kind::Float);
        arg.m_float = value;
        return arg;
    }
    static FormatArg Double(double value) {
        FormatArg arg(Kind::Double);
        arg.m_double = value;
        return arg;
    }
    static FormatArg Text(std::string_view value) {
        FormatArg arg(Kind::Text);
        arg.m_text = value;
        return arg;
    }
    // A point in time as nanoseconds since the Unix epoch (UTC); shown in local time.
    static FormatArg DateTime(int64_t nanosecondsSinceEpoch) {
        FormatArg arg(Kind::DateTime);
        arg.m_signed = nanosecondsSinceEpoch;
        return arg;
    }
    // An enumeration value of `size` bytes; `name` is the member name, empty when it has none.
    static FormatArg Enum(int64_t value, uint8_t size, bool isSigned, std::string_view name) {
        FormatArg arg(Kind::Enum);
        arg.m_signed = value;
        arg.m_size = size;
        arg.m_enumSigned = isSigned;
        arg.m_text = name;
        return arg;
    }
    // An object converted to text only when a placeholder uses it.
    static FormatArg Object(const void* object, AppendText append) {
        FormatArg arg(Kind::Object);
        arg.m_object = object;
        arg.m_append = append;
        return arg;
    }

    Kind GetKind() const { return m_kind; }
    uint8_t Size() const { return m_size; } // bytes of an integer or enumeration
    bool BoolValue() const { return m_unsigned != 0; }
    char32_t CharValue() const { return static_cast<char32_t>(m_unsigned); }
    int64_t SignedValue() const { return m_signed; }      // Signed, Enum, DateTime (ns since epoch)
    uint64_t UnsignedValue() const { return m_unsigned; } // Unsigned
    bool EnumIsSigned() const { return m_enumSigned; }
    float FloatValue() const { return m_float; }
    double DoubleValue() const { return m_double; }
    std::string_view TextValue() const { return m_text; } // Text; Enum member name
    // Appends an Object's text to `output`.
    void AppendObject(std::string& output) const { m_append(m_object, output); }

private:
    explicit FormatArg(Kind kind) : m_kind(kind) {}
    Kind m_kind;
    uint8_t m_size = 0;
    bool m_enumSigned = false;
    union {
        int64_t m_signed;
        uint64_t m_unsigned = 0;
        float m_float;
        double m_double;
        const void* m_object;
    };
    std::string_view m_text;
    AppendText m_append = nullptr;
};

// The replaceable formatter. C++ has no virtual templates, so the sixteen fixed arities collapse
// into this one operation over type-erased arguments, in order.
class ITextHelper {
    ENGINE_INTERFACE(ITextHelper)
public:
    virtual ~ITextHelper() = default;
    // The composite formatting of `format` with `args`; a format with null data raises
    // VovavAzuravException "Format is invalid.", a malformed one FormatException.
    virtual std::string Format(std::string_view format, std::span<const FormatArg> args) = 0;
};

// Installs the helper that later calls go through (null removes it). Installed helpers are kept
// until the process ends, so that a thread still formatting through a replaced one is safe.
void SetTextHelper(std::unique_ptr<ITextHelper> textHelper);
// The installed helper; null when none.
ITextHelper* GetTextHelper();

// Appends the composite formatting of `format` with `args` to `output`; FormatException when the
// format is malformed (`output` then holds a partial text).
void AppendFormat(std::string& output, std::string_view format, std::span<const FormatArg> args);

namespace detail {

std::string FormatErased(std::string_view format, std::span<const FormatArg> args);
void AppendException(const void* exception, std::string& output);

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T> struct IsSystemTimePoint : std::false_type {};
template <class D> struct IsSystemTimePoint<std::chrono::time_point<std::chrono::system_clock, D>> : std::true_type {};

template <class E>
concept HasEnumName = std::is_enum_v<E> && requires(E value) {
    { EnumName(value) } -> std::convertible_to<const char*>;
};

template <class T>
concept HasToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

// Smart pointers and engine handles: std::unique_ptr / std::shared_ptr (get) and engine::Ref (Get).
template <class T>
concept HasLowerGet = !std::is_pointer_v<T> && requires(const T& value) {
    { value.get() } -> std::convertible_to<const volatile void*>;
};
template <class T>
concept HasUpperGet = !std::is_pointer_v<T> && requires(const T& value) {
    { value.Get() } -> std::convertible_to<const volatile void*>;
};

template <class T> void AppendToString(const void* object, std::string& output) {
    output += static_cast<const T*>(object)->ToString();
}

template <class T> FormatArg MakeFormatArg(const T& value);

template <class T> FormatArg MakeFormatArgFromPointer(const T* pointer) {
    if (pointer == nullptr) return FormatArg::Absent();
    return MakeFormatArg(*pointer);
}

template <class T> FormatArg MakeFormatArg(const T& value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return FormatArg::Absent();
    } else if constexpr (IsOptional<U>::value) {
        return value.has_value() ? MakeFormatArg(*value) : FormatArg::Absent();
    } else if constexpr (std::is_same_v<U, bool>) {
        return FormatArg::Bool(value);
    } else if constexpr (std::is_same_v<U, char>) {
        return FormatArg::Text(std::string_view(&value, 1));
    } else if constexpr (std::is_same_v<U, char16_t>) {
        constexpr char32_t firstSurrogate = 0xD800, lastSurrogate = 0xDFFF, replacement = 0xFFFD;
        const char32_t code = value;
        return FormatArg::Char(code >= firstSurrogate && code <= lastSurrogate ? replacement : code);
    } else if constexpr (std::is_same_v<U, char32_t>) {
        return FormatArg::Char(value);
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        return FormatArg::Signed(value, sizeof(U));
    } else if constexpr (std::is_integral_v<U>) {
        return FormatArg::Unsigned(value, sizeof(U));
    } else if constexpr (std::is_same_v<U, float>) {
        return FormatArg::Float(value);
    } else if constexpr (std::is_floating_point_v<U>) {
        return FormatArg::Double(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<U>) {
        using Underlying = std::underlying_type_t<U>;
        const char* name = nullptr;
        if constexpr (HasEnumName<U>) name = EnumName(value);
        return FormatArg::Enum(static_cast<int64_t>(static_cast<Underlying>(value)), sizeof(Underlying),
                               std::is_signed_v<Underlying>,
                               name != nullptr ? std::string_view(name) : std::string_view());
    } else if constexpr (std::is_array_v<U> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>) {
        return FormatArg::Text(std::string_view(value));
    } else if constexpr (std::is_pointer_v<U> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char>) {
        return value != nullptr ? FormatArg::Text(value) : FormatArg::Absent();
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return FormatArg::Text(std::string_view(value));
    } else if constexpr (IsSystemTimePoint<U>::value) {
        return FormatArg::DateTime(
            std::chrono::duration_cast<std::chrono::nanoseconds>(value.time_since_epoch()).count());
    } else if constexpr (std::is_base_of_v<std::exception, U>) {
        return FormatArg::Object(static_cast<const std::exception*>(&value), &AppendException);
    } else if constexpr (std::is_same_v<U, engine::Type>) {
        return FormatArg::Text(value.FullName());
    } else if constexpr (HasToString<U>) {
        return FormatArg::Object(&value, &AppendToString<U>);
    } else if constexpr (std::is_pointer_v<U>) {
        return MakeFormatArgFromPointer(value);
    } else if constexpr (HasLowerGet<U>) {
        return MakeFormatArgFromPointer(value.get());
    } else if constexpr (HasUpperGet<U>) {
        return MakeFormatArgFromPointer(value.Get());
    } else {
        static_assert(sizeof(U) == 0, "This argument type has no text form for Utility::Text::Format.");
    }
}

} // namespace detail

// The composite formatting of `format` with the arguments, by the installed helper or directly
// (same result either way). A null `format` raises VovavAzuravException "Format is invalid."
// (before any helper is asked); a malformed one raises FormatException.
template <class... Args> std::string Format(const char* format, const Args&... args) {
    static_assert(sizeof...(Args) >= 1 && sizeof...(Args) <= MaxFormatArgumentCount,
                  "Utility::Text::Format takes 1 to 16 arguments.");
    if (format == nullptr) throw VovavAzuravException("Format is invalid.");
    const FormatArg formatArgs[] = {detail::MakeFormatArg(args)...};
    return detail::FormatErased(std::string_view(format), formatArgs);
}

template <class... Args> std::string Format(const std::string& format, const Args&... args) {
    static_assert(sizeof...(Args) >= 1 && sizeof...(Args) <= MaxFormatArgumentCount,
                  "Utility::Text::Format takes 1 to 16 arguments.");
    const FormatArg formatArgs[] = {detail::MakeFormatArg(args)...};
    return detail::FormatErased(std::string_view(format), formatArgs);
}

template <class... Args> std::string Format(std::string_view format, const Args&... args) {
    static_assert(sizeof...(Args) >= 1 && sizeof...(Args) <= MaxFormatArgumentCount,
                  "Utility::Text::Format takes 1 to 16 arguments.");
    if (format.data() == nullptr) throw VovavAzuravException("Format is invalid.");
    const FormatArg formatArgs[] = {detail::MakeFormatArg(args)...};
    return detail::FormatErased(format, formatArgs);
}

} // namespace Utility::Text
} // namespace VovavAzurav
