/*
 * Runs one scan task per port on a single loop and collects a finding for each; a found place is
 * stored by a separate call. Each task works on its own link and its own slot in the findings.
 * ScanPorts itself does not store a place, so the caller decides which finding goes to
 * RememberFoundPlace.
 */
#include "ScanPorts.h"

#include <deque>

#include "LineSettings.h"
#include "Settings.h"

namespace razidoziv {
namespace {

constexpr int LastWindowPort = 16;

std::optional<StoredPlace> StoredPlaceOn(const BenchPort& port) {
    if (port.number <= 0 || port.number != ScanSettings.commNo) return std::nullopt;
    return StoredPlace{ScanSettings.baudRate};
}

}  // namespace

std::vector<PortFinding> ScanPorts(const std::vector<BenchPort>& ports, SweepProgress& progress,
                                   const std::function<void()>& events) {
    PortLoop loop;
    std::deque<PortLink> links;  // each port's own, at a fixed address while the loop runs
    std::vector<PortFinding> findings(ports.size());
    std::vector<Task<bool>> scans;
    // Room for all tasks up front: a push_back that reallocated would move tasks the loop has
    // already started.
    scans.reserve(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        PortLink& link = links.emplace_back(loop);
        scans.push_back(ScanPort(link, ports[i], StoredPlaceOn(ports[i]), progress, findings[i]));
        loop.Start(scans.back());
    }
    loop.Run(events);
    return findings;
}

void RememberFoundPlace(const PortFinding& finding) {
    const int port = finding.port.number;
    // A negative lineIndex must stop here, since it indexes LineSettingsTable below.
    if (!finding.found || finding.lineIndex < 0 || port < 1 || port > LastWindowPort) return;
    ScanSettings.commNo = port;
    ScanSettings.baudRate = LineSettingsTable[finding.lineIndex];
    ScanSettings.baudRateNo = finding.lineIndex;
    SaveScanSettings();
}

}  // namespace razidoziv
