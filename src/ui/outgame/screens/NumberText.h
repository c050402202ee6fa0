#pragma once
#include <string>

// Numbers written the way the outgame screens show them.
class NumberText {
public:
    // General decimal form with up to 15 significant digits, trailing zeros dropped (8.4, 11).
    static std::string General15(double value);
    // General decimal form with up to 7 significant digits of a single-precision value (85, 30).
    static std::string General7(float value);
};
