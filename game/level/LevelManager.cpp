/*
 * Turns a comma-separated catalogue text into an ordered list of level names and keeps one such
 * list per run. The game's path and the checking path share one row reader: the first fills the
 * stored list directly, the second fills a local list and then rejects results the first lets
 * pass. Row faults are thrown from inside the reader's callback, so names already appended stay in
 * the list being filled.
 */
#include "game/level/LevelManager.h"

#include <map>

#include "engine/core/RunState.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "game/level/CSVReader.h"

namespace Kelvana {

std::shared_ptr<LevelManager::LevelList>& LevelManager::_levels() { return engine::RunLocal<RunShare>()._levels; }

namespace {

constexpr const char* LevelColumn = "Level";

std::string Where(const std::string& source, std::int32_t line) {
  return line > 0 ? source + ":" + std::to_string(line) : source;
}

struct ReadResult {
  bool sawHeader = false;
  std::int32_t headerLine = 1;  // where the header row starts; its faults are reported there
  bool hasLevelColumn = false;
  std::int32_t openQuoteLine = 0;
};

ReadResult Read(std::string_view text, const std::string& source, LevelManager::LevelList& into) {
  using Kind = CatalogueError::Kind;
  ReadResult result;
  std::map<std::string, size_t, std::less<>> columns;
  result.openQuoteLine = CSVReader::LoadFromStringAt(
      text, [&](std::int32_t index, std::vector<std::string>& fields, std::int32_t line) {
        if (index == 0) {
          result.sawHeader = true;
          result.headerLine = line;
          for (size_t i = 0; i < fields.size(); ++i) {
            // Unnamed columns are skipped, so several blank header fields do not count as
            // duplicates.
            if (fields[i].empty()) continue;
            if (!columns.emplace(fields[i], i).second)
              throw CatalogueError(Kind::DuplicateHeader, source, line,
                                   "header \"" + fields[i] + "\" appears twice (field " + std::to_string(i + 1) + ")");
          }
          result.hasLevelColumn = columns.count(LevelColumn) != 0;
          return;
        }
        // Looked up per row and not in the header branch, which is why a header without "Level"
        // passes until a row follows it.
        auto column = columns.find(LevelColumn);
        if (column == columns.end())
          throw CatalogueError(Kind::MissingLevelColumn, source, result.headerLine, "the header has no \"Level\" column");
        // With "Level" as the third field the index is 2, so a row of two fields is short and one
        // of three is enough.
        if (fields.size() <= column->second)
          throw CatalogueError(Kind::ShortRow, source, line,
                               "row has " + std::to_string(fields.size()) + " field(s) but \"Level\" is field " +
                                   std::to_string(column->second + 1));
        into.push_back(std::move(fields[column->second]));
      });
  return result;
}

}  // namespace

CatalogueError::CatalogueError(Kind kind, const std::string& source, std::int32_t line, const std::string& what)
    : std::runtime_error(Where(source, line) + ": " + what), _kind(kind), _line(line) {}

std::shared_ptr<const LevelManager::LevelList> LevelManager::Levels() {
  if (!_levels()) LoadLevels();
  return _levels();
}

void LevelManager::LoadLevels() { LoadCsv("Levels"); }

void LevelManager::LoadCsv(const std::string& csvFile) {
  auto text = engine::Resources::LoadText(csvFile);
  if (!text)
    throw CatalogueError(CatalogueError::Kind::MissingText, csvFile, 0,
                         "no such text resource in '" + engine::Resources::Root() + "'");
  // Stored before the read, which is what keeps the earlier rows when a later one throws; the
  // missing-text check above has to come first to spare the old list.
  _levels() = std::make_shared<LevelList>();
  _levels()->reserve(100);
  ReadCatalogue(*text, csvFile, *_levels());
}

void LevelManager::Unload() { _levels().reset(); }

void LevelManager::ReadCatalogue(std::string_view text, const std::string& source, LevelList& into) {
  Read(text, source, into);
}

LevelManager::LevelList LevelManager::CheckCatalogue(std::string_view text, const std::string& source) {
  using Kind = CatalogueError::Kind;
  constexpr std::string_view Bom = "\xEF\xBB\xBF";
  // The header is matched exactly, so these bytes must not end up in front of its first name.
  if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());

  LevelList names;
  const ReadResult result = Read(text, source, names);
  // Tested first because an open quote loses the last row, which may be the very reason the header
  // or the names seem missing.
  if (result.openQuoteLine > 0)
    throw CatalogueError(Kind::UnterminatedQuote, source, result.openQuoteLine,
                         "quote opened here is never closed; the last row is lost");
  if (!result.sawHeader) throw CatalogueError(Kind::MissingLevelColumn, source, 0, "empty text, no header row");
  // Reached only when no row follows the header, since Read itself throws at the first row.
  if (!result.hasLevelColumn)
    throw CatalogueError(Kind::MissingLevelColumn, source, result.headerLine, "the header has no \"Level\" column");
  if (names.empty()) throw CatalogueError(Kind::NoLevels, source, 0, "no levels after the header");
  return names;
}

LevelManager::LevelList LevelManager::CheckCatalogueFile(const std::string& path) {
  std::string error;
  auto text = engine::ReadWholeFile(path, &error);
  if (!text) throw CatalogueError(CatalogueError::Kind::MissingText, path, 0, "cannot read the file: " + error);
  return CheckCatalogue(*text, path);
}

}  // namespace Kelvana
