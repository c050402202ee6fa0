#pragma once
#include <glm/glm.hpp>

// Colour of a widget: red, green, blue, alpha, each 0..1.
using Color = glm::vec4;

namespace Colors {
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace Colors
