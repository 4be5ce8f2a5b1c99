/*
 * Defines the icon shapes as functions from a point to a signed distance, and keeps them in a
 * table by name. Shapes are built from a few primitives: min and max combine them, shifting or
 * turning the query point places them, and subtracting a constant thickens them. The table fills
 * itself on the first call to Register, Find or Names, so a registered shape replaces a built-in
 * one and is not overwritten later.
 */
#include "engine/render/Icons.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// A point is inside when it is inside either shape. The sign stays right, but deep inside an
// overlap the value can understate the distance to the joint outline.
float Union(float a, float b) { return std::min(a, b); }
// Negating b swaps its inside and outside, so max keeps the part of a that lies outside b.
float Cut(float a, float b) { return std::max(a, -b); }

// Alternates tips and notches, starting at 90 degrees so that one tip points up. Five points give
// ten corners, 36 degrees apart.
std::vector<Vector2> StarPoints(int points, float outer, float inner) {
  std::vector<Vector2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 ? inner : outer;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}

// Each tooth adds five corners. With 8 teeth a step is 45 degrees: the flank rises from 0 to 5.4,
// the top runs to 17.1, the other flank falls to 22.5, and a further corner at 33.75 makes the
// valley follow the inner radius more closely.
std::vector<Vector2> GearPoints(int teeth, float outer, float inner) {
  std::vector<Vector2> v;
  for (int i = 0; i < teeth; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(teeth), step = 2 * kPi / static_cast<float>(teeth);
    const float angles[4] = {a0, a0 + step * 0.12f, a0 + step * 0.38f, a0 + step * 0.5f};
    const float radii[4] = {inner, outer, outer, inner};
    for (int k = 0; k < 4; ++k) v.push_back({radii[k] * std::cos(angles[k]), radii[k] * std::sin(angles[k])});
    const float a1 = a0 + step;
    v.push_back({inner * std::cos(a1 - step * 0.25f), inner * std::sin(a1 - step * 0.25f)});
  }
  return v;
}

float Heart(Vector2 p) {
  // A heart 0..1 high, mapped onto the icon square.
  const float s = 1.75f;
  // Moves the heart's lower tip to y = -0.9 and shrinks the point by 1.75; the fold in x lets one
  // half serve for both.
  Vector2 q = (p - Vector2(0, -0.9f)) / s;
  q.x = std::fabs(q.x);
  float d;
  // Beyond the line x + y = 1 the round lobe is nearest. Otherwise it is the notch at (0, 1) or
  // the straight side along x = y, and points with x < y are inside.
  if (q.y + q.x > 1.0f) {
    d = glm::length(q - Vector2(0.25f, 0.75f)) - std::sqrt(2.0f) / 4.0f;
  } else {
    const Vector2 a = q - Vector2(0, 1), b = q - 0.5f * std::max(q.x + q.y, 0.0f);
    d = std::sqrt(std::min(glm::dot(a, a), glm::dot(b, b))) * (q.x - q.y < 0 ? -1.0f : 1.0f);
  }
  // Distances were measured in shrunken units, so they are scaled back to those of the icon
  // square.
  return d * s;
}

// Folds the left half onto the right, so a part placed at positive x appears on both sides.
Vector2 Mirror(Vector2 p) { return {std::fabs(p.x), p.y}; }

// Points up; the other directions turn the query point before calling this. Subtracting 0.04 grows
// the outline by that much and rounds its outer corners.
float Arrow(Vector2 p) {
  return Icons::Polygon(p, {{0, 0.9f}, {0.8f, 0.05f}, {0.3f, 0.05f}, {0.3f, -0.85f}, {-0.3f, -0.85f}, {-0.3f, 0.05f}, {-0.8f, 0.05f}}) - 0.04f;
}

// Built once, on first use, which avoids depending on the order in which static objects are
// initialised.
std::map<std::string, IconShape>& Registry() {
  static std::map<std::string, IconShape> r = [] {
    std::map<std::string, IconShape> m;
    using I = Icons;
    m["circle"] = [](Vector2 p) { return I::Circle(p, 0.9f); };
    // The absolute value turns a circle into a band: radius 0.72 plus or minus 0.18, so from 0.54
    // to 0.90.
    m["ring"] = [](Vector2 p) { return std::fabs(glm::length(p) - 0.72f) - 0.18f; };
    m["square"] = [](Vector2 p) { return I::Box(p, {0.9f, 0.9f}); };
    m["rounded_square"] = [](Vector2 p) { return I::RoundBox(p, {0.9f, 0.9f}, 0.3f); };
    // The corners are computed once and captured, since the shape is called for every pixel of its
    // cell.
    m["star"] = [pts = StarPoints(5, 0.98f, 0.45f)](Vector2 p) { return I::Polygon(p - Vector2(0, -0.06f), pts) - 0.03f; };
    m["heart"] = [](Vector2 p) { return Heart(p); };
    // Cuts a groove between radii 0.59 and 0.73, leaving a rim around a disc.
    m["coin"] = [](Vector2 p) { return Cut(I::Circle(p, 0.92f), std::fabs(glm::length(p) - 0.66f) - 0.07f); };
    m["play"] = [](Vector2 p) { return I::Polygon(p, {{-0.55f, -0.8f}, {0.85f, 0}, {-0.55f, 0.8f}}) - 0.06f; };
    m["pause"] = [](Vector2 p) { return Union(I::RoundBox(p - Vector2(-0.38f, 0), {0.22f, 0.8f}, 0.08f), I::RoundBox(p - Vector2(0.38f, 0), {0.22f, 0.8f}, 0.08f)); };
    m["plus"] = [](Vector2 p) { return Union(I::RoundBox(p, {0.85f, 0.2f}, 0.1f), I::RoundBox(p, {0.2f, 0.85f}, 0.1f)); };
    m["minus"] = [](Vector2 p) { return I::RoundBox(p, {0.85f, 0.2f}, 0.1f); };
    m["cross"] = [](Vector2 p) {
      const Vector2 q = I::Rotate(p, 45);
      return Union(I::RoundBox(q, {0.95f, 0.19f}, 0.1f), I::RoundBox(q, {0.19f, 0.95f}, 0.1f));
    };
    m["check"] = [](Vector2 p) {
      // Both strokes share the point (-0.2, -0.5) and the same width, so their round ends merge
      // into a smooth corner.
      return Union(I::Segment(p, {-0.7f, 0.05f}, {-0.2f, -0.5f}, 0.17f), I::Segment(p, {-0.2f, -0.5f}, {0.75f, 0.6f}, 0.17f));
    };
    m["arrow_up"] = [](Vector2 p) { return Arrow(p); };
    m["arrow_down"] = [](Vector2 p) { return Arrow({p.x, -p.y}); };
    // To turn the arrow clockwise the point turns the other way: (0.9, 0) becomes (0, 0.9), the
    // tip of the upward arrow.
    m["arrow_right"] = [](Vector2 p) { return Arrow({-p.y, p.x}); };
    m["arrow_left"] = [](Vector2 p) { return Arrow({p.y, -p.x}); };
    m["lock"] = [](Vector2 p) {
      const float body = I::RoundBox(p - Vector2(0, -0.3f), {0.72f, 0.55f}, 0.14f);
      const Vector2 c = p - Vector2(0, 0.25f);
      // Keeps the upper half of a ring between radii 0.30 and 0.54. The legs have the same width
      // and carry it down into the body, whose top is at 0.25.
      const float shackle = std::max(std::fabs(glm::length(c) - 0.42f) - 0.12f, -c.y);
      const float legs = Union(I::Box(p - Vector2(-0.42f, 0.2f), {0.12f, 0.1f}), I::Box(p - Vector2(0.42f, 0.2f), {0.12f, 0.1f}));
      const float hole = Union(I::Circle(p - Vector2(0, -0.2f), 0.14f), I::Box(p - Vector2(0, -0.42f), {0.06f, 0.18f}));
      return Cut(Union(Union(body, shackle), legs), hole);
    };
    m["gear"] = [pts = GearPoints(8, 0.95f, 0.7f)](Vector2 p) { return Cut(I::Polygon(p, pts), I::Circle(p, 0.3f)); };
    m["bolt"] = [](Vector2 p) {
      return I::Polygon(p, {{0.2f, 0.95f}, {-0.6f, -0.1f}, {-0.05f, -0.1f}, {-0.25f, -0.95f}, {0.6f, 0.15f}, {0.05f, 0.15f}}) - 0.02f;
    };
    m["home"] = [](Vector2 p) {
      const float house = I::Polygon(p, {{-0.72f, -0.85f}, {0.72f, -0.85f}, {0.72f, 0.1f}, {0.95f, 0.1f}, {0, 0.92f}, {-0.95f, 0.1f}, {-0.72f, 0.1f}});
      return Cut(house - 0.02f, I::RoundBox(p - Vector2(0, -0.55f), {0.2f, 0.32f}, 0.06f));
    };
    m["gift"] = [](Vector2 p) {
      const float body = I::RoundBox(p - Vector2(0, -0.38f), {0.72f, 0.5f}, 0.08f);
      const float lid = I::RoundBox(p - Vector2(0, 0.24f), {0.88f, 0.17f}, 0.06f);
      const float ribbon = I::Box(p - Vector2(0, -0.2f), {0.08f, 1.0f});
      const Vector2 q = Mirror(p);
      // Stretching y by 1.5 before measuring flattens the loop to two thirds of its width; the
      // distance is then only approximate. The bow is joined after the cut, so the ribbon slot
      // does not split it.
      const float bow = std::fabs(glm::length((q - Vector2(0.3f, 0.62f)) * Vector2(1, 1.5f)) - 0.22f) - 0.09f;
      return Union(Cut(Union(body, lid), ribbon), bow);
    };
    m["sound"] = [](Vector2 p) {
      const float speaker = I::Polygon(p, {{-0.85f, -0.3f}, {-0.45f, -0.3f}, {0.05f, -0.78f}, {0.05f, 0.78f}, {-0.45f, 0.3f}, {-0.85f, 0.3f}}) - 0.04f;
      const Vector2 c = p - Vector2(0.05f, 0);
      const float waves = Union(std::fabs(glm::length(c) - 0.42f) - 0.08f, std::fabs(glm::length(c) - 0.75f) - 0.08f);
      return Union(speaker, std::max(waves, std::fabs(c.y) - c.x));  // only the arcs in front of the cone
    };
    m["music"] = [](Vector2 p) {
      // Scaling y by 1.3 flattens the note head to a half-height of about 0.22 against a
      // half-width of 0.28.
      const float head1 = glm::length((p - Vector2(-0.45f, -0.6f)) * Vector2(1, 1.3f)) - 0.28f;
      const float head2 = glm::length((p - Vector2(0.5f, -0.4f)) * Vector2(1, 1.3f)) - 0.28f;
      const float stems = Union(I::Segment(p, {-0.2f, -0.6f}, {-0.2f, 0.7f}, 0.08f), I::Segment(p, {0.75f, -0.4f}, {0.75f, 0.9f}, 0.08f));
      const float beam = I::Polygon(p, {{-0.28f, 0.55f}, {0.83f, 0.78f}, {0.83f, 0.98f}, {-0.28f, 0.78f}});
      return Union(Union(head1, head2), Union(stems, beam));
    };
    m["vibration"] = [](Vector2 p) {
      const float phone = Cut(I::RoundBox(p, {0.36f, 0.7f}, 0.12f), I::RoundBox(p - Vector2(0, 0.04f), {0.24f, 0.5f}, 0.04f));
      const Vector2 q = Mirror(p);
      // Four strokes form the zigzag on the right; the mirrored point repeats it on the left.
      const float zig = Union(Union(I::Segment(q, {0.55f, 0.45f}, {0.72f, 0.22f}, 0.06f), I::Segment(q, {0.72f, 0.22f}, {0.55f, 0.0f}, 0.06f)),
                              Union(I::Segment(q, {0.55f, 0.0f}, {0.72f, -0.22f}, 0.06f), I::Segment(q, {0.72f, -0.22f}, {0.55f, -0.45f}, 0.06f)));
      return Union(phone, zig);
    };
    m["hand"] = [](Vector2 p) {
      const float finger = I::Segment(p, {-0.18f, -0.1f}, {-0.18f, 0.78f}, 0.17f);
      const float palm = I::RoundBox(p - Vector2(0.12f, -0.42f), {0.47f, 0.44f}, 0.22f);
      const float knuckles = Union(Union(I::Circle(p - Vector2(0.15f, -0.02f), 0.16f), I::Circle(p - Vector2(0.42f, -0.08f), 0.15f)),
                                   I::Segment(p, {-0.45f, -0.35f}, {-0.62f, -0.05f}, 0.13f));
      return Union(Union(finger, palm), knuckles);
    };
    m["retry"] = [](Vector2 p) {
      const float ring = std::fabs(glm::length(p) - 0.62f) - 0.14f;
      const float upperLeft = std::max(p.x, -p.y);  // negative inside the quarter that stays open
      // The head sits at the ring's upper end, centred on its middle radius 0.62, and points into
      // the open quarter.
      const float head = I::Polygon(p, {{0.05f, 0.3f}, {0.05f, 0.95f}, {-0.45f, 0.62f}});
      return Union(Cut(ring, upperLeft), head);
    };
    m["shield"] = [](Vector2 p) {
      return I::Polygon(p, {{0, 0.95f}, {0.8f, 0.65f}, {0.72f, -0.1f}, {0.4f, -0.6f}, {0, -0.95f}, {-0.4f, -0.6f}, {-0.72f, -0.1f}, {-0.8f, 0.65f}}) - 0.02f;
    };
    m["sword"] = [](Vector2 p) {
      // Turning the point by -45 degrees turns the sword by +45, so its tip lands near (-0.69,
      // 0.69), at the upper left.
      const Vector2 q = I::Rotate(p, -45);
      const float blade = I::Polygon(q, {{-0.13f, -0.35f}, {0.13f, -0.35f}, {0.13f, 0.75f}, {0, 0.98f}, {-0.13f, 0.75f}});
      const float guard = I::RoundBox(q - Vector2(0, -0.42f), {0.36f, 0.07f}, 0.04f);
      const float grip = I::RoundBox(q - Vector2(0, -0.7f), {0.08f, 0.22f}, 0.04f);
      return Union(Union(blade, guard), grip);
    };
    m["video"] = [](Vector2 p) {
      const float screen = I::RoundBox(p, {0.92f, 0.66f}, 0.2f);
      const float tri = I::Polygon(p, {{-0.25f, -0.35f}, {0.4f, 0}, {-0.25f, 0.35f}});
      return Cut(screen, tri);
    };
    return m;
  }();
  return r;
}

}  // namespace

void Icons::Register(const std::string& name, IconShape shape) { Registry()[name] = std::move(shape); }

// Map entries stay in place when others are added, so the pointer remains valid; replacing the
// icon changes the shape behind it.
const IconShape* Icons::Find(const std::string& name) {
  auto& r = Registry();
  auto it = r.find(name);
  return it == r.end() ? nullptr : &it->second;
}

// The names come out sorted, as the map keeps its keys in order.
std::vector<std::string> Icons::Names() {
  std::vector<std::string> out;
  for (const auto& [n, s] : Registry()) out.push_back(n);
  return out;
}

float Icons::Circle(Vector2 p, float r) { return glm::length(p) - r; }

float Icons::Box(Vector2 p, Vector2 b) {
  const Vector2 d = glm::abs(p) - b;
  // The first term is the distance outside, to an edge or corner; the second is the negative depth
  // inside. For half size 0.9, the point (1.2, 0) gives 0.3 and the centre -0.9.
  return glm::length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f);
}

// Shrinks the box by r and grows it again, so the outer size stays b. r must not exceed the
// smaller half size.
float Icons::RoundBox(Vector2 p, Vector2 b, float r) { return Box(p, b - Vector2(r)) - r; }

float Icons::Segment(Vector2 p, Vector2 a, Vector2 b, float w) {
  const Vector2 pa = p - a, ba = b - a;
  // Clamping the projection to the segment makes the ends round. The tiny floor avoids 0 / 0 when
  // a equals b, which then gives a disc.
  const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - w;
}

// Works for either winding and for concave outlines. Neighbouring points must differ, or an edge
// of length zero divides by zero. Distances stay squared until the end, so one root is enough.
float Icons::Polygon(Vector2 p, const std::vector<Vector2>& v) {
  const size_t n = v.size();
  // Too few corners enclose nothing, so the point counts as far outside.
  if (n < 3) return 1e9f;
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.0f;
  // j trails i by one and starts at the last corner, which closes the outline.
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const Vector2 e = v[j] - v[i], w = p - v[i];
    const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // Counts the edges that a ray to the right crosses, flipping the sign at each; an odd count
    // means inside. Using >= at one end and < at the other counts a shared corner once.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Turns the point counter-clockwise about the origin, so a shape evaluated at the result appears
// turned clockwise.
Vector2 Icons::Rotate(Vector2 p, float degrees) {
  const float a = degrees * math::Deg2Rad, c = std::cos(a), s = std::sin(a);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

}  // namespace engine
