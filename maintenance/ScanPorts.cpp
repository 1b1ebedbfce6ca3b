#include "ScanPorts.h"

#include <deque>

#include "LineSettings.h"
#include "Settings.h"

namespace razidoziv {
namespace {

constexpr int LastWindowPort = 16;

std::optional<StoredPlace> StoredPlaceOn(const BenchPort& port, const TScanSettings& stored) {
    if (port.number <= 0 || port.number != stored.commNo) return std::nullopt;
    return StoredPlace{stored.baudRate};
}

}  // namespace

std::vector<PortFinding> ScanPorts(const std::vector<BenchPort>& ports, const TScanSettings& stored,
                                   SweepProgress& progress, const std::function<void()>& events) {
    PortLoop loop;
    std::deque<PortLink> links;  // each port's own, at a fixed address while the loop runs
    std::vector<PortFinding> findings(ports.size());
    std::vector<Task<bool>> scans;
    scans.reserve(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        PortLink& link = links.emplace_back(loop);
        scans.push_back(
            ScanPort(link, ports[i], StoredPlaceOn(ports[i], stored), progress, findings[i]));
        loop.Start(scans.back());
    }
    loop.Run(events);
    return findings;
}

bool RememberFoundPlace(const PortFinding& finding, TScanSettings& place) {
    const int port = finding.port.number;
    if (!finding.found || finding.lineIndex < 0 || port < 1 || port > LastWindowPort) return false;
    place.commNo = port;
    place.baudRate = LineSettingsTable[finding.lineIndex];
    place.baudRateNo = finding.lineIndex;
    return true;
}

}  // namespace razidoziv
