#pragma once
#include <string>

#include "platform/Event.h"
#include "platform/ui/Selectable.h"

// A single-line text entry (UTF-8). characterLimit counts characters (code points); 0 is no limit.
class InputField : public Selectable {
public:
    int characterLimit = 0;
    std::string placeholder;
    bool isPassword = false;  // shown as one dot per character, also while it is typed
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit); notifies onValueChanged when it changes.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value) { text_ = Limit(value); }
    // The player types value and finishes editing: applied when the field takes input.
    bool Enter(const std::string& value);

private:
    std::string Limit(const std::string& value) const;
    std::string text_;
};
