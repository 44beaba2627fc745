#pragma once
// Reads delimited text into rows of fields. Quoted fields may hold the separator, doubled quotes and line
// breaks; rows end at LF or CRLF. Bytes pass through untouched, so UTF-8 text stays intact (the separator
// is a single ASCII byte and never occurs inside a multi-byte sequence).

#include <string>
#include <string_view>
#include <vector>

namespace i18n {

struct CsvTable {
    std::vector<std::vector<std::string>> rows; // blank lines are left out
    std::string error;                          // empty when the whole text was read
};

class CsvReader {
public:
    static constexpr char kDefaultSeparator = ',';
    static constexpr char kQuote = '"';

    // Splits `text` into rows. A leading UTF-8 byte-order mark is skipped. A quoted field that never closes
    // is an error: no rows are returned and `error` names the line where the field began (1-based).
    static CsvTable Read(std::string_view text, char separator = kDefaultSeparator);
};

} // namespace i18n
