/*
 * Collects form fields and files and encodes them into a request body on demand. Adding an entry
 * only marks the form dirty; data() or ContentType() then triggers Encode, which caches the
 * result. Forms without binary data become a URL-encoded string, the others a multipart body whose
 * parts are separated by a generated boundary.
 */
#include "engine/web/WebForm.h"

#include <atomic>
#include <cstdio>

namespace engine {

namespace {
constexpr const char* kDefaultFileName = "file.dat";
constexpr const char* kDefaultMimeType = "application/octet-stream";
constexpr const char* kUrlEncodedType = "application/x-www-form-urlencoded";
constexpr const char* kBoundaryPrefix = "----EngineFormBoundary";

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// Quotes in a part's name or file name would end the header value early.
std::string QuoteSafe(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '"')
            result += "%22";
        else if (c == '\r')
            result += "%0D";
        else if (c == '\n')
            result += "%0A";
        else
            result += c;
    }
    return result;
}
} // namespace

void WebForm::AddField(std::string name, std::string value) {
    m_fields.push_back({std::move(name), std::move(value)});
    m_dirty = true;
}

void WebForm::AddField(std::string name, int value) { AddField(std::move(name), std::to_string(value)); }

void WebForm::AddBinaryData(std::string name, std::string bytes, std::string fileName, std::string mimeType) {
    m_files.push_back({std::move(name), std::move(bytes), fileName.empty() ? kDefaultFileName : std::move(fileName),
                       mimeType.empty() ? kDefaultMimeType : std::move(mimeType)});
    m_dirty = true;
}

// The reference points at the cached body, whose content is replaced by the next encoding after an
// entry is added.
const std::string& WebForm::data() const {
    if (m_dirty) Encode();
    return m_data;
}

std::string WebForm::ContentType() const {
    if (!ContainsBinary()) return kUrlEncodedType;
    // Encode picks the boundary, so it must run first for the header to name the one used in the
    // body.
    if (m_dirty) Encode();
    return "multipart/form-data; boundary=" + m_boundary;
}

std::string WebForm::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    // Works on bytes, and unsigned ones, so the shift below gives an index from 0 to 15. A space
    // becomes "%20" and the UTF-8 bytes C3 A9 become "%C3%A9".
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 0xF];
        }
    }
    return result;
}

std::string WebForm::UrlEncode(const std::map<std::string, std::string>& fields) {
    std::string result;
    // The map yields names in sorted order, so b=2 and a=1 give "a=1&b=2"; Encode keeps the order
    // of adding.
    for (const auto& [name, value] : fields) {
        if (!result.empty()) result += '&';
        result += Escape(name) + "=" + Escape(value);
    }
    return result;
}

bool WebForm::BoundaryOccursIn(std::string_view boundary) const {
    for (const auto& f : m_fields) {
        if (f.value.find(boundary) != std::string::npos) return true;
    }
    for (const auto& f : m_files) {
        if (f.bytes.find(boundary) != std::string::npos) return true;
    }
    return false;
}

void WebForm::Encode() const {
    m_dirty = false;
    m_data.clear();
    if (!ContainsBinary()) {
        for (const auto& f : m_fields) {
            // Even an empty name and value add "=", so this test is false only for the first
            // field.
            if (!m_data.empty()) m_data += '&';
            m_data += Escape(f.name) + "=" + Escape(f.value);
        }
        return;
    }
    // A boundary must not occur inside any part; count up until one does not.
    static std::atomic<unsigned> counter{0};
    // Each pass takes a new number from the counter shared by all forms, so a retry gets a
    // different suffix. The 16 hex digits and the terminator fit the buffer.
    do {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%08X%08X", counter.fetch_add(1) * 2654435761u,
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
        m_boundary = std::string(kBoundaryPrefix) + suffix;
    } while (BoundaryOccursIn(m_boundary));
    for (const auto& f : m_fields) {
        m_data += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + QuoteSafe(f.name) +
                  "\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + f.value + "\r\n";
    }
    for (const auto& f : m_files) {
        m_data += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + QuoteSafe(f.name) +
                  "\"; filename=\"" + QuoteSafe(f.fileName) + "\"\r\nContent-Type: " + QuoteSafe(f.mimeType) +
                  "\r\n\r\n" + f.bytes + "\r\n";
    }
    // The extra dashes after the boundary mark the end of the multipart body.
    m_data += "--" + m_boundary + "--\r\n";
}

} // namespace engine
