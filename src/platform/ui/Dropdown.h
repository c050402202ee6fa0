#pragma once
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/ui/Selectable.h"

// A drop-down list of entries; value is the index of the selected one. SetValue clamps to the
// entries and notifies onValueChanged only when the index changes. captionText is what the closed
// list shows; RefreshShownValue updates it from the selection.
class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
        std::string image;  // resource name, "" for none
    };

    std::vector<OptionData> options;
    std::string captionText;
    Event<int> onValueChanged;

    int value() const { return value_; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void RefreshShownValue();
    // The player's pick of an entry: applied when the list takes input; answers whether it was.
    bool Select(int index);

private:
    int Constrain(int index) const;
    int value_ = 0;
};
