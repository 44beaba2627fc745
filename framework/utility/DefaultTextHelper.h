#pragma once
// The text helper that the root component installs by default ("VovavAzurav.DefaultTextHelper").
// It formats into one reusable buffer per thread, so any thread may format at the same time and
// a call in steady state allocates only its result.

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Type.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

class DefaultTextHelper : public engine::Reflected, public Utility::Text::ITextHelper {
    ENGINE_TYPE(DefaultTextHelper)
public:
    static constexpr int StringBuilderCapacity = 1024; // initial capacity, in bytes, of each thread's buffer

    // The composite formatting of `format` with `args`; a format with null data raises
    // VovavAzuravException "Format is invalid.". A call made while the thread's buffer is in use by
    // an outer call (an argument whose text is itself formatted) works in a buffer of its own.
    std::string Format(std::string_view format, std::span<const Utility::Text::FormatArg> args) override;

    // Gives the calling thread its buffer when it has none yet.
    static void CheckCachedStringBuilder();

private:
    static thread_local std::string s_CachedStringBuilder; // the thread's buffer; kept for the thread's life
    static thread_local bool s_CachedStringBuilderInUse;   // an outer call of this thread is filling it
};

} // namespace VovavAzurav
