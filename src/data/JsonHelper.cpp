/*
 * Supplies the parts of the list reader and writer that do not depend on the record type. ItemsOf
 * turns the text into an array, the templates convert its entries one by one, and Report then
 * passes on the messages they gathered.
 */
#include "data/JsonHelper.h"

#include "data/JsonFields.h"

std::string JsonHelper::WrapArray(const std::string& jsonArray) { return "{ \"items\": " + jsonArray + "}"; }

bool JsonHelper::ItemsOf(const std::string& jsonObject, nlohmann::json& items, std::string* error) {
    nlohmann::json value;
    if (!JsonFields::Parse(jsonObject, value, error)) return false;
    if (!value.is_object()) {
        if (error) *error = "expected a JSON object with an \"items\" array";
        return false;
    }
    auto it = value.find("items");
    if (it == value.end() || it->is_null()) {
        // A null "items" counts as missing, and both give an empty array rather than an error.
        items = nlohmann::json::array();
        return true;
    }
    if (!it->is_array()) {
        if (error) *error = "\"items\" must be an array";
        return false;
    }
    // The parsed value is local, so its array can be moved out instead of copied.
    items = std::move(*it);
    return true;
}

void JsonHelper::Report(const std::vector<std::string>& found, std::vector<std::string>* problems) {
    for (const std::string& p : found) {
        if (problems)
            problems->push_back(p);
        else
            Log::Error("JsonHelper.FromJson: " + p + " (record left out)");
    }
}

std::string JsonHelper::Dump(const nlohmann::ordered_json& items, bool prettyPrint) {
    nlohmann::ordered_json wrapper;
    wrapper["items"] = items;
    return JsonFields::Dump(wrapper, prettyPrint ? 4 : -1);
}
