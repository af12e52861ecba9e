#pragma once
// Small builders shared by the content's canvases.

#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/ui.hpp"

namespace mf {

// A picture that lets presses through to whatever lies under it (cards, the track).
Image& AddPassiveImage(GameObject& o, const char* sprite, Color color, float cornerRadius = 0.f);
// The same with the colour as six or eight hexadecimal digits.
Image& AddPassiveImage(GameObject& o, const char* sprite, const char* hex, float cornerRadius = 0.f);

}  // namespace mf
