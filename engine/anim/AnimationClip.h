#pragma once
// Motion for one animator state: keyframes on the local position, rotation and scale of named
// transforms under the animated object ("Body", "Body/ArmL"; "" is the object itself), plus
// events at points of the clip. Values between keys are interpolated linearly (rotations along
// the shortest arc); before the first key a channel holds the first value, after the last the
// last. Whether the clip loops is the state's choice.

#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/math/Math.h"

namespace engine {

template <class V>
struct Keyframe {
  float time = 0;  // seconds from the start of the clip
  V value{};
};

/// The keys of one transform, per channel. An empty channel is left alone by the clip.
struct TransformCurve {
  std::string path;
  std::vector<Keyframe<Vector3>> position;
  std::vector<Keyframe<Quaternion>> rotation;
  std::vector<Keyframe<Vector3>> scale;
};

struct AnimationClip {
  /// Seconds; 0 means "up to the last key".
  float length = 0;
  std::vector<TransformCurve> curves;
  /// Events at times in seconds (AnimationEvent::time is in seconds here).
  std::vector<AnimationEvent> events;

  // Builders; keys may be added in any order (they are sorted when a controller is compiled).
  AnimationClip& Position(const std::string& path, float time, const Vector3& value);
  AnimationClip& Rotation(const std::string& path, float time, const Quaternion& value);
  /// Rotation given as Euler angles in degrees.
  AnimationClip& RotationEuler(const std::string& path, float time, const Vector3& degrees);
  AnimationClip& Scale(const std::string& path, float time, const Vector3& value);
  AnimationClip& Event(float time, std::string function, float floatParameter = 0);

  /// The length used for playback: `length` when set, else the last key's or event's time.
  float Duration() const;
  /// Sorts keys by time and checks them. Throws std::invalid_argument naming `owner` and the
  /// fault (a negative or non-finite time or value, a negative length).
  void Check(const std::string& owner);

  static Vector3 Sample(const std::vector<Keyframe<Vector3>>& keys, float seconds);
  static Quaternion Sample(const std::vector<Keyframe<Quaternion>>& keys, float seconds);

 private:
  TransformCurve& Curve(const std::string& path);
};

}  // namespace engine
