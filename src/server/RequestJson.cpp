/*
 * Parses a request body by one of two routes that end in the same kind of json value. Parse picks
 * the route from the text's size and content; on the fast one simdjson builds a tree, which
 * Convert copies recursively into nlohmann values. A refusal by either simdjson or Convert falls
 * through to nlohmann's own parser, so the fast route alone never rejects a body.
 */
#include "server/RequestJson.h"

#include <simdjson.h>

#include <string_view>

using nlohmann::json;

namespace {

// Converts a parsed value; false where nlohmann::json would read the text differently.
bool Convert(simdjson::dom::element element, json& out) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::OBJECT: {
            out = json::object();
            for (simdjson::dom::key_value_pair member : simdjson::dom::object(element))
                if (!Convert(member.value, out[std::string(member.key)])) return false;  // a repeated key: the last one counts
            return true;
        }
        case Type::ARRAY: {
            out = json::array();
            for (simdjson::dom::element item : simdjson::dom::array(element)) {
                // The null is a placeholder that Convert overwrites in place, so nested values are
                // built directly inside their parent.
                out.push_back(nullptr);
                if (!Convert(item, out.back())) return false;
            }
            return true;
        }
        case Type::STRING: out = std::string(std::string_view(element)); return true;
        case Type::INT64: {
            // nlohmann::json keeps integers without a minus sign as unsigned
            int64_t value = int64_t(element);
            out = value >= 0 ? json(uint64_t(value)) : json(value);
            return true;
        }
        case Type::UINT64: out = uint64_t(element); return true;
        case Type::DOUBLE: out = double(element); return true;
        case Type::BOOL: out = bool(element); return true;
        case Type::NULL_VALUE: out = nullptr; return true;
    }
    return false;
}

}  // namespace

json RequestJson::Parse(const std::string& text) {
    // This looks for a backslash followed by u anywhere, so an escaped backslash before a u also
    // takes the slow route, which costs only time.
    const bool fast = text.size() >= kMinFastBytes && text.size() <= kMaxFastBytes && text.find("\\u") == std::string::npos;
    if (fast) {
        // Each thread reuses its own parser and buffers. The parsed elements point into them, so
        // root must be converted before this thread parses again.
        thread_local simdjson::dom::parser parser(kMaxFastBytes);
        simdjson::dom::element root;
        if (parser.parse(text).get(root) == simdjson::SUCCESS) {
            json value;
            if (Convert(root, value)) return value;
        }
    }
    return json::parse(text, nullptr, false);
}
