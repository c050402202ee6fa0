/*
 * Renders the service's atomic counters as Prometheus text for the metrics endpoint.
 * PrometheusText loads each value separately, writes it through Counter or Gauge into one string,
 * and lets the request metrics append theirs at the end. Nothing is locked or reset, so updates
 * may land between two loads.
 */
#include "server/ServiceMetrics.h"

#include <fmt/format.h>

namespace {
// {0} is the name, used in all three lines so that HELP, TYPE and sample agree. The help text must
// stay on one line, as a line break would end the HELP entry.
void Counter(std::string& out, const char* name, const char* help, double value) {
    out += fmt::format("# HELP brelvak_{0} {1}\n# TYPE brelvak_{0} counter\nbrelvak_{0} {2}\n", name, help, value);
}
// For values that can fall as well as rise; a drop in a counter would be read as a restart.
void Gauge(std::string& out, const char* name, const char* help, double value) {
    out += fmt::format("# HELP brelvak_{0} {1}\n# TYPE brelvak_{0} gauge\nbrelvak_{0} {2}\n", name, help, value);
}
}  // namespace

std::string ServiceMetrics::PrometheusText() const {
    std::string out;
    Counter(out, "disputed_battle_results_total", "Reported results that the re-simulation contradicted.", double(disputedResults.load()));
    Counter(out, "resimulations_total", "Battles re-simulated.", double(resimulations.load()));
    // Microseconds become seconds: 2500000 is reported as 2.5. CountResimulation raises the count
    // before the time, so a read in between can miss the latest battle's time.
    Counter(out, "resimulation_seconds_total", "Time spent re-simulating battles.", double(resimulationMicros.load()) / 1e6);
    Counter(out, "resimulations_rejected_total", "Re-simulations turned away with a full queue.", double(resimulationsRejected.load()));
    Counter(out, "invalid_battle_records_total", "Battle records refused as malformed or invalid.", double(invalidRecords.load()));
    Counter(out, "outdated_battle_records_total", "Battle records of another rules or content version.", double(outdatedRecords.load()));
    Gauge(out, "open_connections", "Connections accepted and not yet closed.", double(openConnections.load()));
    Counter(out, "connections_refused_total", "Connections closed at once: their address held its cap of open connections.",
            double(connectionsRefused.load()));
    Counter(out, "storage_errors_total", "Requests that failed because the player store failed.", double(storageErrors.load()));
    Counter(out, "unhealthy_checks_total", "Health checks that found the player store not answering.", double(unhealthyChecks.load()));
    requests.AppendPrometheusText(out);
    return out;
}
