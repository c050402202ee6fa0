/*
 * Finds content files by name, reads and writes whole text files, and builds object templates from
 * content. One process-wide state, guarded by a mutex, holds the root, the file index, the loaders
 * and the templates. The first lookup indexes the folder; LoadTemplate then goes from the template
 * cache to the path of the name and on to the loader of the file's top folder. Loaders have to be
 * registered before the first load that needs them, and they survive a change of root.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
struct State {
    // Recursive because the methods call each other with it held: LoadTemplate keeps it through
    // PathOf and ContentRoot, and a loader may load further templates on the same thread.
    std::recursive_mutex mutex;
    std::string root;
    bool indexed = false;
    std::map<std::string, std::string> byRelative;             // "units/X" -> path
    std::map<std::string, std::string> byBase;                 // "X" -> path ("" when ambiguous)
    std::map<std::string, Resources::TemplateLoader> loaders;  // folder -> loader
    std::map<std::string, ObjectTemplatePtr> templates;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

std::optional<std::string> ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    return bool(out);
}

std::string Resources::ContentRoot() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    if (S().root.empty()) {
        // An empty variable counts as unset. The choice is stored, so a later change of the
        // environment has no effect while a root is set.
        const char* env = std::getenv("BRELVAK_CONTENT");
        S().root = env && *env ? env : BRELVAK_CONTENT_DIR;
    }
    return S().root;
}

void Resources::SetContentRoot(const std::string& root) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().root = root;
    S().indexed = false;
    S().byRelative.clear();
    S().byBase.clear();
    S().templates.clear();
}

void Resources::BuildIndex() {
    State& s = S();
    if (s.indexed) return;
    // Set before the walk, so a folder that cannot be opened leaves an empty index that is not
    // tried again until SetContentRoot.
    s.indexed = true;
    std::error_code ec;
    fs::path root = ContentRoot();
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        fs::path rel = fs::relative(it->path(), root);
        // "units/X.json" becomes "units/X". The generic form has forward slashes on every
        // platform, which the searches in List and LoadTemplate rely on.
        std::string relName = (rel.parent_path() / rel.stem()).generic_string();
        s.byRelative[relName] = it->path().string();
        std::string base = rel.stem().string();
        // The emptied entry stays in the map as a marker, so a third file of the same name cannot
        // make the bare name valid again.
        auto found = s.byBase.find(base);
        if (found == s.byBase.end())
            s.byBase[base] = it->path().string();
        else
            found->second = "";  // ambiguous: only the relative name finds it
    }
}

std::optional<std::string> Resources::PathOf(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    BuildIndex();
    // A file directly in the root has the same relative and bare name, so it is found here even
    // when deeper files make that name ambiguous.
    auto rel = S().byRelative.find(name);
    if (rel != S().byRelative.end()) return rel->second;
    auto base = S().byBase.find(name);
    if (base != S().byBase.end() && !base->second.empty()) return base->second;
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    auto path = PathOf(name);
    if (!path) return std::nullopt;
    return ReadFileText(*path);
}

std::vector<std::string> Resources::List(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    BuildIndex();
    std::vector<std::string> names;
    // The slash keeps "units" from matching "units2/X". Files in nested folders match too, and the
    // map's order gives the sorting.
    std::string prefix = folder + "/";
    for (auto& [rel, path] : S().byRelative)
        if (rel.rfind(prefix, 0) == 0) names.push_back(rel);
    return names;
}

void Resources::RegisterTemplateLoader(const std::string& folder, TemplateLoader loader) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().loaders[folder] = std::move(loader);
}

void Resources::RegisterTemplate(const std::string& name, ObjectTemplatePtr t) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().templates[name] = std::move(t);
}

void Resources::ClearTemplates() {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    S().templates.clear();
}

ObjectTemplatePtr Resources::LoadTemplate(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(S().mutex);
    // The key is the name as asked: a template registered in code wins over a file, and a file
    // asked for by both its names is built once for each.
    auto cached = S().templates.find(name);
    if (cached != S().templates.end()) return cached->second;
    auto path = PathOf(name);
    if (!path) return nullptr;
    BuildIndex();
    // The folder of the file picks its loader.
    std::string rel;
    for (auto& [r, p] : S().byRelative)
        if (p == *path) rel = r;
    // "units/sub/X" gives "units"; a file in the root has no slash and gives its whole name.
    std::string folder = rel.substr(0, rel.find('/'));
    auto loader = S().loaders.find(folder);
    if (loader == S().loaders.end()) {
        Log::Error("Resources.LoadTemplate: no template loader for " + rel);
        return nullptr;
    }
    ObjectTemplatePtr built = loader->second(name, *path);
    // A null result is not kept, so the next call runs the loader again.
    if (built) S().templates[name] = built;
    return built;
}
