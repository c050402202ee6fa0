#pragma once
#include <optional>
#include <string>
#include <vector>

// A version text of two to four dot-separated non-negative integers (major, minor, build,
// revision). Compared component by component; a component the text leaves out counts as lower
// than any given one, so "1.2" < "1.2.0".
class AppVersion {
public:
    // Empty when the text is not such a version.
    static std::optional<AppVersion> Parse(const std::string& text);
    // < 0, 0 or > 0.
    int Compare(const AppVersion& other) const;
    bool operator<(const AppVersion& other) const { return Compare(other) < 0; }

private:
    std::vector<long long> parts_;
};
