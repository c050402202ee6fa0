/*
 * Formats through fmt's general style, which changes to exponents for large values:
 * General7(10000000) gives 1e+07.
 */
#include "ui/outgame/screens/NumberText.h"

#include <fmt/format.h>

std::string NumberText::General15(double value) { return fmt::format("{:.15g}", value); }

std::string NumberText::General7(float value) { return fmt::format("{:.7g}", double(value)); }
