/*
 * Draws the gate icons as distance functions: each takes a point and returns a value that is
 * negative inside the shape. Small shapes are merged with Union or hollowed with Cut, and the
 * finished functions are registered by name with the engine's icon set.
 */
#include "content/track/GateIcons.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/render/Icons.h"

namespace content {

using engine::Icons;
using engine::Vector2;

namespace {

float Union(float a, float b) { return std::min(a, b); }
// Inside only where the point is in a and outside b, hence the negated b.
float Cut(float a, float b) { return std::max(a, -b); }

// A chevron pointing up with its tip at height y.
float Chevron(Vector2 p, float y) {
  return Union(Icons::Segment(p, {-0.62f, y - 0.42f}, {0, y}, 0.15f), Icons::Segment(p, {0, y}, {0.62f, y - 0.42f}, 0.15f));
}

float MultiShot(Vector2 p) {
  // Larger than any distance in the icon, so the first Union replaces it.
  float d = 1e9f;
  for (float x : {-0.58f, 0.0f, 0.58f})
    d = Union(d, Union(Icons::Segment(p, {x, -0.7f}, {x, 0.35f}, 0.17f),
                       Icons::Polygon(p, {{x - 0.24f, 0.35f}, {x + 0.24f, 0.35f}, {x, 0.85f}})));
  return d;
}

float SpreadShot(Vector2 p) {
  const Vector2 from{0, -0.7f};
  float d = Icons::Circle(p - from, 0.22f);
  for (const Vector2 to : {Vector2{-0.72f, 0.62f}, Vector2{0, 0.82f}, Vector2{0.72f, 0.62f}})
    d = Union(d, Icons::Segment(p, from, to, 0.12f));
  return d;
}

float FireRateUp(Vector2 p) { return Union(Chevron(p, 0.8f), Chevron(p, 0.05f)) ; }
// Flipping the point flips the picture: the tip at 0.8 appears at -0.8.
float FireRateDown(Vector2 p) { return FireRateUp({p.x, -p.y}); }

float AddChar(Vector2 p) {
  const float head = Icons::Circle(p - Vector2(-0.25f, 0.38f), 0.3f);
  const float body = Icons::RoundBox(p - Vector2(-0.25f, -0.52f), {0.5f, 0.36f}, 0.3f);
  const float plus = Union(Icons::Segment(p, {0.45f, 0.5f}, {0.95f, 0.5f}, 0.11f), Icons::Segment(p, {0.7f, 0.25f}, {0.7f, 0.75f}, 0.11f));
  return Union(Union(head, body), plus);
}

// A calendar sheet with an arrow up or down on it.
float Calendar(Vector2 p, bool upwards) {
  // The window sits lower than the sheet's centre, which leaves a thicker band along the top as
  // the calendar's header.
  const float sheet = Cut(Icons::RoundBox(p - Vector2(0, -0.12f), {0.82f, 0.76f}, 0.14f),
                          Icons::RoundBox(p - Vector2(0, -0.26f), {0.66f, 0.48f}, 0.06f));
  const float rings = Union(Icons::Segment(p, {-0.42f, 0.5f}, {-0.42f, 0.9f}, 0.09f), Icons::Segment(p, {0.42f, 0.5f}, {0.42f, 0.9f}, 0.09f));
  // Mirrors about y = -0.26, the window's centre, so the arrow stays inside it: the tip at 0.16
  // moves to -0.68.
  const Vector2 q = upwards ? p : Vector2{p.x, -0.52f - p.y};
  const float arrow = Union(Icons::Polygon(q, {{-0.4f, -0.22f}, {0.4f, -0.22f}, {0, 0.16f}}), Icons::Box(q - Vector2(0, -0.42f), {0.13f, 0.22f}));
  return Union(Union(sheet, rings), arrow);
}

}  // namespace

void RegisterGateIcons() {
  // The process's icon set, filled once before runs draw from it.
  static std::once_flag once;
  // Concurrent callers wait here until the first has registered everything.
  std::call_once(once, [] {
    Icons::Register("Icons/MultiShot", MultiShot);
    Icons::Register("Icons/SpreadShot", SpreadShot);
    Icons::Register("Icons/FireRateUp", FireRateUp);
    Icons::Register("Icons/FireRateDown", FireRateDown);
    Icons::Register("Icons/AddChar", AddChar);
    Icons::Register("Icons/CalendarUp", [](Vector2 p) { return Calendar(p, true); });
    Icons::Register("Icons/CalendarDown", [](Vector2 p) { return Calendar(p, false); });
  });
}

}  // namespace content
