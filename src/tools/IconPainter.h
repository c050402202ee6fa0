#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "tools/PictureCanvas.h"

// One interface picture: the file it is kept in (relative to the content folder) and the names
// the interface asks for it by (a bare file name finds the file when no other file shares it).
struct IconSpec {
    std::string file;                // "icons/Lock.png"
    std::vector<std::string> names;  // {"Lock"}
    glm::ivec2 size;
    // Drawn in white and greys, meant to be coloured by the widget's tint; otherwise in colour.
    bool tinted = false;
};

// The icons and pictures the interface shows by name: "Lock", "Clear", "Check", "Ready Check",
// "Coin" (also asked for as "Icon/Coin"), "Cup", "News", "Joystick Back", "Joystick Knob" and the result popup's "Result/Win",
// "Result/Lose" and "Result/Draw".
class IconPainter {
public:
    static const std::vector<IconSpec>& Icons();
    // The picture of one icon of Icons(), at its size.
    static PictureCanvas Paint(const IconSpec& icon);
};
