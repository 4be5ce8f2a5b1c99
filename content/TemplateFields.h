#pragma once
// Reading a template's parameters: the level file has already checked them against the
// template's declared fields, so a missing or mistyped value only falls back to the default.

#include <string>

#include "engine/core/Templates.h"

namespace content {

inline int IntField(const engine::Json& p, const char* name, int fallback) {
  const auto it = p.find(name);
  return it != p.end() && it->is_number() ? it->get<int>() : fallback;
}
inline float NumberField(const engine::Json& p, const char* name, float fallback) {
  const auto it = p.find(name);
  return it != p.end() && it->is_number() ? it->get<float>() : fallback;
}
inline bool BoolField(const engine::Json& p, const char* name, bool fallback) {
  const auto it = p.find(name);
  return it != p.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
inline std::string TextField(const engine::Json& p, const char* name, const std::string& fallback) {
  const auto it = p.find(name);
  return it != p.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace content
