#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"

// A top-level JSON array read and written through an object with the single member "items".
// Record types T provide
//   nlohmann::ordered_json ToJsonValue() const;
//   static std::optional<T> FromJsonValue(const nlohmann::json&, const std::string& where, std::vector<std::string>& problems);
class JsonHelper {
public:
    // "{ \"items\": " + jsonArray + "}"
    static std::string WrapArray(const std::string& jsonArray);

    // Reads a bare JSON array of records by wrapping it.
    template <typename T>
    static std::optional<std::vector<T>> FromJson(const std::string& jsonArray, std::string* error = nullptr,
                                                  std::vector<std::string>* problems = nullptr) {
        return FromJsonWrapped<T>(WrapArray(jsonArray), error, problems);
    }

    // Reads {"items": [...]}. Empty with the reason in *error when the text is not a JSON object or
    // "items" is not an array; a missing "items" gives an empty list. Records with problems are left
    // out; each is described in *problems, or logged when problems is null.
    template <typename T>
    static std::optional<std::vector<T>> FromJsonWrapped(const std::string& jsonObject, std::string* error = nullptr,
                                                         std::vector<std::string>* problems = nullptr) {
        nlohmann::json items;
        if (!ItemsOf(jsonObject, items, error)) return std::nullopt;
        std::vector<T> result;
        std::vector<std::string> found;
        for (size_t i = 0; i < items.size(); ++i)
            if (auto record = T::FromJsonValue(items[i], "items[" + std::to_string(i) + "]", found)) result.push_back(std::move(*record));
        Report(found, problems);
        return result;
    }

    // {"items":[...]} compact, or indented by four spaces when prettyPrint is set.
    template <typename T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const T& record : array) items.push_back(record.ToJsonValue());
        return Dump(items, prettyPrint);
    }

private:
    static bool ItemsOf(const std::string& jsonObject, nlohmann::json& items, std::string* error);
    static void Report(const std::vector<std::string>& found, std::vector<std::string>* problems);
    static std::string Dump(const nlohmann::ordered_json& items, bool prettyPrint);
};
