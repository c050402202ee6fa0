#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ObjectTemplate.h"

// Authored content by name. Every file under the content folder is reachable by its path relative
// to that folder without extension ("units/CharacterHumanPeasant") and, when unambiguous, by its
// bare file name ("CharacterHumanPeasant"). Templates are built by loaders registered per folder
// and kept once built.
class Resources {
public:
    using TemplateLoader = std::function<ObjectTemplatePtr(const std::string& name, const std::string& path)>;

    // The content folder: BRELVAK_CONTENT if set, else the folder the build was made from.
    static std::string ContentRoot();
    static void SetContentRoot(const std::string& root);  // also clears the caches

    static std::optional<std::string> PathOf(const std::string& name);
    static std::optional<std::string> LoadText(const std::string& name);
    static bool Exists(const std::string& name) { return PathOf(name).has_value(); }
    // Names (relative, no extension) of the files in a content folder, sorted.
    static std::vector<std::string> List(const std::string& folder);

    static void RegisterTemplateLoader(const std::string& folder, TemplateLoader loader);
    // The template of that name, built on first use; null when there is none (the failure is logged).
    static ObjectTemplatePtr LoadTemplate(const std::string& name);
    static void RegisterTemplate(const std::string& name, ObjectTemplatePtr t);  // built in code
    static void ClearTemplates();

private:
    static void BuildIndex();
};

// Whole file as text; empty optional when it cannot be read.
std::optional<std::string> ReadFileText(const std::string& path);
bool WriteFileText(const std::string& path, const std::string& text);
