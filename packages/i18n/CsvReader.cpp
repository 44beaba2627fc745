#include "packages/i18n/CsvReader.h"

namespace i18n {

namespace {
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A row made only of one empty field is a blank line.
bool IsBlank(const std::vector<std::string>& row) { return row.size() == 1 && row.front().empty(); }
} // namespace

CsvTable CsvReader::Read(std::string_view text, char separator) {
    CsvTable table;
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());

    std::vector<std::string> row;
    std::string field;
    bool inQuotes = false;
    bool fieldStarted = false; // something (even an empty quoted field) was read for the current field
    int line = 1;
    int quoteLine = 0;

    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        if (!IsBlank(row)) table.rows.push_back(std::move(row));
        row.clear();
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == kQuote) {
                if (i + 1 < text.size() && text[i + 1] == kQuote) {
                    field.push_back(kQuote);
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n') ++line;
                field.push_back(c);
            }
            continue;
        }
        if (c == separator) {
            endField();
        } else if (c == '\n') {
            endRow();
            ++line;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // CRLF: the LF ends the row.
        } else if (c == kQuote && !fieldStarted && field.empty()) {
            inQuotes = true;
            fieldStarted = true;
            quoteLine = line;
        } else {
            // A quote inside an unquoted field, or text after a closing quote, is kept as written.
            field.push_back(c);
            fieldStarted = true;
        }
    }
    if (inQuotes) {
        table.rows.clear();
        table.error = "Unterminated quoted field starting on line " + std::to_string(quoteLine) + ".";
        return table;
    }
    if (fieldStarted || !field.empty() || !row.empty()) endRow();
    return table;
}

} // namespace i18n
