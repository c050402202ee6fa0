#pragma once
#include <functional>
#include <string>

#include "platform/ObjectTemplate.h"

// An object template built in code: the builder makes the object tree under parent and returns
// its root. Used for the interface pieces that have no authored file.
class CodeTemplate : public ObjectTemplate {
public:
    using Builder = std::function<GameObject*(World& world, GameObject* parent)>;
    CodeTemplate(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& Name() const override { return name_; }
    GameObject* Instantiate(World& world, GameObject* parent = nullptr) const override { return builder_(world, parent); }

private:
    std::string name_;
    Builder builder_;
};
