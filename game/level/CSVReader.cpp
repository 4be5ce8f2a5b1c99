#include "game/level/CSVReader.h"

namespace Kelvana {

void CSVReader::LoadFromString(std::string_view file_contents, const ReadLineDelegate& line_reader) {
  LoadFromStringAt(file_contents, [&line_reader](std::int32_t index, std::vector<std::string>& line, std::int32_t) {
    line_reader(index, line);
  });
}

std::int32_t CSVReader::LoadFromStringAt(std::string_view text, const ReadLineAtDelegate& line_reader) {
  // Carriage returns never count, so the "last character" is the last one that is not one: a text
  // ending in a carriage return would otherwise lose its last row.
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '\r') --end;

  std::string buffer;
  std::vector<std::string> fields;
  std::int32_t row = 0;
  bool inQuotes = false;
  std::int32_t line = 1;          // text line of the character being read
  std::int32_t rowLine = 1;       // text line on which the current row started
  std::int32_t quoteLine = 0;     // text line of the quote that switched quoting on

  auto endRow = [&] {
    line_reader(row, fields, rowLine);
    ++row;
    fields.clear();
    inQuotes = false;
  };
  // Returns true when the row ended too.
  auto endField = [&](char c, bool last) {
    fields.push_back(std::move(buffer));
    buffer.clear();
    if (last || c == '\n') {
      endRow();
      rowLine = line + 1;
      return true;
    }
    inQuotes = false;
    return false;
  };

  for (size_t i = 0; i < end; ++i) {
    const char c = text[i];
    const bool last = i + 1 == end;
    if (c == '\r') continue;
    if (c == ',' || c == '\n') {
      if (inQuotes)
        buffer += c;
      else
        endField(c, last);
    } else if (c == '"') {
      if (!inQuotes) {
        inQuotes = true;
        quoteLine = line;
      } else if (last) {
        endField(c, last);
      } else if (text[i + 1] == '"') {
        buffer += '"';
        ++i;
      } else {
        inQuotes = false;
      }
    } else {
      buffer += c;
      if (last) {
        endField(c, last);
        break;
      }
    }
    if (c == '\n') ++line;
  }
  return inQuotes ? quoteLine : 0;
}

}  // namespace Kelvana
