/*
 * Turns each event into a JSON record, logs its name and fields, keeps it in memory for Count and
 * Events, and hands the whole record to Append when a file path is set.
 */
#include "platform/AnalyticsService.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

AnalyticsService& AnalyticsService::Current() {
    static AnalyticsService service;
    return service;
}

void AnalyticsService::CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields) {
    nlohmann::ordered_json record;
    record["event"] = name;
    record["time"] = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    record["fields"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : fields) record["fields"][key] = value;
    Log::Info("AnalyticsService.CustomEvent: " + name + " " + record["fields"].dump());

    // Dropping the oldest first keeps the list at kKeptEvents: with 10000 held, one goes and the
    // new one makes 10000 again.
    if (events_.size() >= kKeptEvents) events_.erase(events_.begin());
    events_.push_back({name, fields});
    if (!recordFile_.empty()) Append(record.dump());
}

int AnalyticsService::Count(const std::string& name) const {
    int n = 0;
    for (const Event& e : events_)
        if (e.name == name) ++n;
    return n;
}

void AnalyticsService::SetRecordFile(const std::string& path) {
    recordFile_ = path;
    // A new path gets its own error message, even if the previous one already failed.
    recordFileFailed_ = false;
}

void AnalyticsService::Append(const std::string& line) {
    std::ofstream out(recordFile_, std::ios::app);
    if (out) out << line << '\n';
    if (out) return;
    if (!recordFileFailed_) Log::Error("AnalyticsService: cannot write the event record " + recordFile_);
    recordFileFailed_ = true;
}
