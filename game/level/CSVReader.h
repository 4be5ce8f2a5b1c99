#pragma once
// A small reader of comma-separated text, one row at a time.
//
// The format, as the level catalogue is authored:
// - fields are separated by commas, rows by line feeds; carriage returns are dropped wherever they
//   are, so line-feed and carriage-return-line-feed endings read the same (trailing carriage
//   returns included);
// - a double quote switches quoting on anywhere in a field; inside quotes commas and line feeds
//   are field text and two double quotes stand for one; the closing quote switches it off;
// - a line feed at the very end ends the last row and adds no empty row;
// - a comma at the very end ends the row without an empty last field, while a comma followed by
//   a line feed gives an empty last field;
// - an empty line is a row with one empty field;
// - a row still inside quotes when the text ends (the last character opens quoting, or is a comma
//   or line feed inside quotes) is not delivered.
//
// Text is read byte by byte; multi-byte UTF-8 characters never contain the bytes that matter here.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvana {

class CSVReader {
 public:
  CSVReader() = delete;

  /// Receives each row: its index (0 for the first row of the text) and its fields in order.
  /// The list belongs to the reader and is emptied as soon as the callback returns: keep (or move
  /// out) the texts, never the list.
  using ReadLineDelegate = std::function<void(std::int32_t line_index, std::vector<std::string>& line)>;

  /// As ReadLineDelegate, plus the 1-based line of the text on which the row starts (rows with
  /// quoted line feeds span several lines).
  using ReadLineAtDelegate =
      std::function<void(std::int32_t line_index, std::vector<std::string>& line, std::int32_t text_line)>;

  /// Calls `line_reader` once per row, in order. An empty text yields no row.
  static void LoadFromString(std::string_view file_contents, const ReadLineDelegate& line_reader);

  /// As LoadFromString, also reporting where each row starts. Returns the text line of a quote
  /// still open when the text ends (its row was not delivered), or 0 when every quote closed.
  static std::int32_t LoadFromStringAt(std::string_view file_contents, const ReadLineAtDelegate& line_reader);
};

}  // namespace Kelvana
