#pragma once
// The level catalogue: the play order of the level templates, read from the text resource
// "Levels" (comma-separated; the header row names the columns, the column "Level" holds one
// template name per row, other columns are ignored). Each name is loaded as "Levels/" + name.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvana {

/// A catalogue that cannot be read. The message says where ("Levels:4: ...") and what is wrong.
class CatalogueError : public std::runtime_error {
 public:
  enum class Kind {
    MissingText,        // the resource or file is not there or cannot be read
    DuplicateHeader,    // two header fields with the same text
    MissingLevelColumn, // no header field "Level"
    ShortRow,           // a row ends before the "Level" column
    UnterminatedQuote,  // a quote still open at the end of the text (checked reads only)
    NoLevels,           // nothing but a header (checked reads only)
  };
  /// `line` is the 1-based text line, 0 when the error concerns the whole text.
  CatalogueError(Kind kind, const std::string& source, std::int32_t line, const std::string& what);
  Kind ErrorKind() const { return _kind; }
  std::int32_t Line() const { return _line; }

 private:
  Kind _kind;
  std::int32_t _line;
};

class LevelManager {
 public:
  LevelManager() = delete;

  using LevelList = std::vector<std::string>;

  /// The catalogue, read on first use. Every access returns the same list until LoadCsv replaces
  /// it; a caller holding the old list keeps it intact.
  static std::shared_ptr<const LevelList> Levels();

  /// Reads the "Levels" resource.
  static void LoadLevels();

  /// Replaces the catalogue with a new list read from the text resource `csvFile`. Throws
  /// CatalogueError: when the resource is missing, before anything is replaced; on a duplicate
  /// header, a missing "Level" column or a short row from inside the read, in which case the new
  /// catalogue keeps the rows read before the faulty one.
  static void LoadCsv(const std::string& csvFile);

  /// Forgets the catalogue, so the next access reads the resource again.
  static void Unload();

  /// Appends the "Level" column of a catalogue text to `into`, in row order, with the errors of
  /// LoadCsv; `source` names the text in their messages. A header without "Level" is only an
  /// error once a row needs it.
  static void ReadCatalogue(std::string_view text, const std::string& source, LevelList& into);

  /// The names of a catalogue text, held to a stricter standard than the game's own read, for
  /// checking a catalogue before it ships: a leading UTF-8 byte-order mark is skipped, and an
  /// empty text, a header without "Level", a quote left open and a catalogue without any level
  /// are errors too.
  static LevelList CheckCatalogue(std::string_view text, const std::string& source);

  /// CheckCatalogue of the file at `path`; a file that cannot be read is a MissingText error.
  static LevelList CheckCatalogueFile(const std::string& path);

 private:
  // The run's catalogue: each run reads its own.
  struct RunShare {
    std::shared_ptr<LevelList> _levels;
  };
  static std::shared_ptr<LevelList>& _levels();
};

}  // namespace Kelvana
