#pragma once
#include <map>
#include <string>
#include <vector>

// Custom analytics events, recorded locally: kept in memory (tests read them back), written to the
// debug log and, when a record file is set, appended to it as one JSON object per line
// ({"event": name, "time": unix seconds, "fields": {...}}). Main thread only.
class AnalyticsService {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> fields;
    };

    static AnalyticsService& Current();

    void CustomEvent(const std::string& name, const std::map<std::string, std::string>& fields);

    const std::vector<Event>& Events() const { return events_; }
    int Count(const std::string& name) const;
    void Clear() { events_.clear(); }

    // "" stops writing to a file. A file that cannot be written is logged once per path.
    void SetRecordFile(const std::string& path);

    static constexpr size_t kKeptEvents = 10000;  // oldest events are dropped from memory beyond this

private:
    void Append(const std::string& line);

    std::vector<Event> events_;
    std::string recordFile_;
    bool recordFileFailed_ = false;
};
