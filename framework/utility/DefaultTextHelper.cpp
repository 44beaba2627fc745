/*
 * Formats text into a string kept per thread and returns a copy, so the grown buffer serves the
 * next call. A per-thread flag detects a call made from within another one and sends it to a local
 * string.
 */
#include "framework/utility/DefaultTextHelper.h"

#include "framework/base/VovavAzuravException.h"

ENGINE_REGISTER_TYPE(VovavAzurav::DefaultTextHelper, "VovavAzurav.DefaultTextHelper", engine::Reflected,
                     VovavAzurav::Utility::Text::ITextHelper)

namespace VovavAzurav {

thread_local std::string DefaultTextHelper::s_CachedStringBuilder;
thread_local bool DefaultTextHelper::s_CachedStringBuilderInUse = false;

namespace {
// Marks the thread's buffer busy for the duration of one call, also when formatting throws.
class BufferInUse {
public:
    // Created while the flag is false, so the destructor can clear it without saving an earlier
    // value.
    explicit BufferInUse(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BufferInUse() { m_flag = false; }
    BufferInUse(const BufferInUse&) = delete;
    BufferInUse& operator=(const BufferInUse&) = delete;

private:
    bool& m_flag;
};
} // namespace

void DefaultTextHelper::CheckCachedStringBuilder() {
    if (s_CachedStringBuilder.capacity() < static_cast<std::size_t>(StringBuilderCapacity))
        s_CachedStringBuilder.reserve(StringBuilderCapacity);
}

std::string DefaultTextHelper::Format(std::string_view format, std::span<const Utility::Text::FormatArg> args) {
    // A default-made string_view has null data and is refused; an empty literal has non-null data
    // and passes.
    if (format.data() == nullptr) throw VovavAzuravException("Format is invalid.");
    // Clearing the shared buffer here would erase what the outer call has written so far.
    if (s_CachedStringBuilderInUse) {
        std::string nested;
        Utility::Text::AppendFormat(nested, format, args);
        return nested;
    }
    CheckCachedStringBuilder();
    BufferInUse inUse(s_CachedStringBuilderInUse);
    // Drops the previous text but keeps the capacity.
    s_CachedStringBuilder.clear();
    Utility::Text::AppendFormat(s_CachedStringBuilder, format, args);
    return s_CachedStringBuilder;
}

} // namespace VovavAzurav
