/*
 * Each way of setting the text goes through Limit, so listeners see the text already cut.
 */
#include "platform/ui/InputField.h"

std::string InputField::Limit(const std::string& value) const {
    if (characterLimit <= 0) return value;
    int count = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a cut never
        // splits a character: "aéb" limited to 2 keeps three bytes.
        bool startsCharacter = (static_cast<unsigned char>(value[i]) & 0xC0) != 0x80;
        if (startsCharacter && count++ == characterLimit) return value.substr(0, i);
    }
    return value;
}

void InputField::SetText(const std::string& value) {
    std::string limited = Limit(value);
    if (limited == text_) return;
    text_ = limited;
    onValueChanged.Invoke(text_);
}

bool InputField::Enter(const std::string& value) {
    if (!IsInteractable()) return false;
    SetText(value);
    onEndEdit.Invoke(text_);
    return true;
}
