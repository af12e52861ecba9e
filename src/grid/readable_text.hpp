#pragma once
// Text that reads on a coloured ground: the contrast ratio of two colours as accessibility guidelines
// define it (relative luminance of sRGB colours), and the ink a label takes on a given ground.

#include "platform/math.hpp"

namespace mf {

// The contrast the guidelines ask of normal text (level AA).
inline constexpr float kReadableContrast = 4.5f;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white); alpha is ignored.
float RelativeLuminance(Color c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
float ContrastRatio(Color a, Color b);
// White where white reads on `ground`, else the dark ink of higher contrast.
Color ReadableTextColor(Color ground);
// The rim round text of that colour: a dark rim for white text, none for dark text.
Color ReadableTextOutline(Color text);

}  // namespace mf
