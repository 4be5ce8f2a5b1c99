/*
 * Collects, level by level, the template names and gate kinds found among the built pieces, then
 * compares them with what could have been used. Each added level becomes one record of two sets,
 * so repeated pieces count once. The unused lists are worked out from these records at each
 * request, so they reflect the levels added so far.
 */
#include "game/level/LevelCoverage.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/level/DataConfig.h"
#include "game/runner/GateController.h"

namespace Kelvana {

namespace {

// Counts the kinds by taking DownMonth as the last enumerator; one placed after it would not be
// reported until this names the new last one.
constexpr int kGateKinds = static_cast<int>(TypeGate::DownMonth) + 1;

// Declared ahead because the set overload below calls it.
std::string Joined(const std::vector<std::string>& names);
std::string Joined(const std::set<std::string>& names) { return Joined(std::vector<std::string>(names.begin(), names.end())); }

std::string Joined(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// The kind a built gate acts as; the file's field when the object carries no controller.
std::string GateKind(const BuiltLevel::Item& item) {
  // The controller comes first because its kind may differ from the one written in the file.
  if (const engine::GameObject* go = item.object.Get())
    if (const auto* gate = go->GetComponent<GateController>()) return std::string(Tuning::Name(gate->typeGate));
  const auto& f = item.source->fields;
  if (auto it = f.find("typeGate"); it != f.end() && it->is_string()) return it->get<std::string>();
  return "";
}

}  // namespace

const std::vector<std::string>& LevelCoverage::TrackPieceTemplates() {
  static const std::vector<std::string> names{"ArrowFast", "ArrowSlow", "Base",     "FoldingDoor", "Gate",   "IdleFighter", "JumpPad",
                                              "Money",     "MoneyBox",  "Obstacle", "Recruit",     "Spikes", "Wall"};
  return names;
}

void LevelCoverage::Add(const LevelFile& level, const BuiltLevel& built) {
  Use use;
  use.level = std::filesystem::path(level.file).stem().string();
  for (const auto* item : built.In("/pieces")) {
    use.pieces.insert(item->source->templateName);
    const engine::GameObject* go = item->object.Get();
    // Linked templates count as pieces but not as gates. A live object is a gate by tag or
    // controller; the file's "typeGate" field decides only when the object is gone.
    if (item->owner || !(go ? go->CompareTag("Gate") || go->GetComponent<GateController>() : item->source->fields.contains("typeGate")))
      continue;
    if (const std::string kind = GateKind(*item); !kind.empty()) use.gates.insert(kind);
  }
  levels_.push_back(std::move(use));
}

std::vector<std::string> LevelCoverage::UnusedPieces() const {
  // Names without a registered template are left out, and the set puts the result in alphabetical
  // order.
  std::set<std::string> all;
  for (const auto& name : TrackPieceTemplates())
    if (engine::Templates::Has(name)) all.insert(name);
  for (const auto& use : levels_) all.insert(use.pieces.begin(), use.pieces.end());
  std::vector<std::string> out;
  for (const auto& name : all) {
    bool used = false;
    for (const auto& use : levels_) used = used || use.pieces.count(name);
    if (!used) out.push_back(name);
  }
  return out;
}

std::vector<std::string> LevelCoverage::UnusedGates() const {
  std::vector<std::string> out;
  for (int i = 0; i < kGateKinds; ++i) {
    const std::string kind(Tuning::Name(static_cast<TypeGate>(i)));
    bool used = false;
    for (const auto& use : levels_) used = used || use.gates.count(kind);
    if (!used) out.push_back(kind);
  }
  return out;
}

void LevelCoverage::Print(std::ostream& out) const {
  for (const auto& use : levels_) out << use.level << ": pieces " << Joined(use.pieces) << "; gates " << Joined(use.gates) << '\n';
  const auto pieces = UnusedPieces();
  const auto gates = UnusedGates();
  out << "pieces no level uses: " << Joined(pieces) << '\n';
  out << "gate kinds no level uses: " << Joined(gates) << '\n';
}

}  // namespace Kelvana
