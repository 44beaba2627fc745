#pragma once
// A prepared form for a POST request: text fields and binary parts. A form with binary parts is sent as
// "multipart/form-data", one with text fields only as "application/x-www-form-urlencoded".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WebForm {
public:
    // Appends a text field (UTF-8); fields keep their order and a name may repeat.
    void AddField(std::string name, std::string value);
    void AddField(std::string name, int value);
    // Appends a binary part; an empty file name becomes "file.dat", an empty type "application/octet-stream".
    void AddBinaryData(std::string name, std::string bytes, std::string fileName = {}, std::string mimeType = {});

    bool ContainsBinary() const { return !m_files.empty(); }
    // The encoded body; for a multipart form, with the boundary that ContentType() names.
    const std::string& data() const;
    // The value of the request's "Content-Type" header for data().
    std::string ContentType() const;

    // "a=1&b=x%20y": names and values percent-encoded (unreserved characters stay, everything else is %XX).
    static std::string UrlEncode(const std::map<std::string, std::string>& fields);
    static std::string Escape(std::string_view text);

private:
    struct Field {
        std::string name, value;
    };
    struct File {
        std::string name, bytes, fileName, mimeType;
    };
    void Encode() const;
    bool BoundaryOccursIn(std::string_view boundary) const;

    std::vector<Field> m_fields;
    std::vector<File> m_files;
    mutable std::string m_data;     // encoded body, built on first use after a change
    mutable std::string m_boundary; // multipart boundary of m_data
    mutable bool m_dirty = true;
};

} // namespace engine
