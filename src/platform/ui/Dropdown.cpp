/*
 * Keeps the selected index within the entries and the caption in step with it. With no entries the
 * index is 0 and the caption empty.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

int Dropdown::Constrain(int index) const {
    if (options.empty()) return 0;
    return std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
    int constrained = Constrain(index);
    // Compared after clamping: with three entries and 2 selected, SetValue(9) changes nothing and
    // notifies nobody.
    if (constrained == value_) return;
    value_ = constrained;
    RefreshShownValue();
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
    value_ = Constrain(index);
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    captionText.clear();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, ""});
}

void Dropdown::RefreshShownValue() { captionText = options.empty() ? std::string() : options[size_t(Constrain(value_))].text; }

// Unlike SetValue, an index out of range is refused, not clamped.
bool Dropdown::Select(int index) {
    if (!IsInteractable() || index < 0 || index >= int(options.size())) return false;
    SetValue(index);
    return true;
}
