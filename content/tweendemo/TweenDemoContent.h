#pragma once
// The scene asset "TweenDemo": a test screen that shows every motion preset on three props in
// front of the main camera, with four buttons below them.

namespace content {

/// Registers the scene asset "TweenDemo". Safe to call more than once.
void RegisterTweenDemo();

}  // namespace content
