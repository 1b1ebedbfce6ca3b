#include "ClearNamed.h"

#include <deque>
#include <memory>

#include "ClearRecord.h"
#include "ProgramSignals.h"
#include "ScanPorts.h"

namespace razidoziv {
namespace {

// What the scan says about one named module, before anything is sent to it.
NamedClear Judge(const std::string& serial, const std::vector<PortFinding>& findings) {
    NamedClear clear;
    clear.serial = serial;
    bool anyAnswered = false;
    for (const PortFinding& finding : findings) {
        // Counts modules with other serial numbers too, so that an empty list of places can later
        // be told apart as OtherModules or NoModule.
        anyAnswered = anyAnswered || finding.found;
        if (finding.found && finding.serial == serial) clear.where.push_back(finding);
    }
    // The order matters: front() is reached only when exactly one finding is left. A serial number
    // found on COM3 and COM5 gives two entries and ends as AnsweredTwice, even if both were read
    // completely.
    if (clear.where.empty()) {
        clear.outcome = anyAnswered ? NamedClearOutcome::OtherModules : NamedClearOutcome::NoModule;
    } else if (clear.where.size() > 1) {
        clear.outcome = NamedClearOutcome::AnsweredTwice;
    } else if (!clear.where.front().infoRead) {
        clear.outcome = NamedClearOutcome::InfoFailed;
    } else {
        clear.outcome = NamedClearOutcome::ClearFailed;  // until the clear is done
    }
    return clear;
}

ClearRecordEntry RecordEntryOf(const PortFinding& finding, int language, ProgramFace face,
                               const ClearCaller& caller) {
    ClearRecordEntry entry;
    entry.face = face;
    entry.caller = caller;
    entry.language = language;
    entry.port = finding.port.number;
    entry.device = finding.port.device;
    entry.line = finding.lineSettings;
    entry.serial = finding.serial;
    entry.version = finding.version.value_or(std::string());
    entry.customer = finding.customer.value_or(std::string());
    return entry;
}

// One clear under way: its record, and the port's work.
struct ClearUnderWay {
    NamedClear* clear;
    std::unique_ptr<ClearRecord> record;
    std::unique_ptr<PortLink> link;
    // Declared after link, so it is destroyed before it: the coroutine holds a reference to that
    // link.
    std::optional<Task<bool>> work;
};

}  // namespace

BenchClear ClearNamedModules(const std::vector<std::string>& serials,
                             const std::vector<BenchPort>& ports, const TScanSettings& stored,
                             SweepProgress& progress, const std::function<void()>& events,
                             int language, ProgramFace face, const ClearCaller& caller) {
    BenchClear bench;
    bench.findings = ScanPorts(ports, stored, progress, events);
    for (const std::string& serial : serials) bench.clears.push_back(Judge(serial, bench.findings));

    // From the first starting line on, an ending signal stops the clears at their next wait
    // and their outcomes are recorded; the caller ends the program then.
    const EndingSignalHold hold;
    PortLoop loop;
    std::deque<ClearUnderWay> underWay;
    for (NamedClear& clear : bench.clears) {
        if (clear.outcome != NamedClearOutcome::ClearFailed) continue;
        ClearUnderWay& next = underWay.emplace_back();
        next.clear = &clear;
        next.record = std::make_unique<ClearRecord>();
        // A clear that cannot say it is starting does not start.
        if (!next.record->Start(RecordEntryOf(clear.where.front(), language, face, caller))) {
            clear.hint = next.record->Hint(language);
            continue;
        }
        clear.recordHint = next.record->Hint(language);
        next.link = std::make_unique<PortLink>(loop);
        const PortFinding& where = clear.where.front();
        next.work.emplace(ClearOnPort(*next.link, where.port, where.lineSettings, where.serial,
                                      true, language, clear.attempt));
        loop.Start(*next.work);
    }
    loop.Run(events);
    for (ClearUnderWay& done : underWay) {
        if (!done.work) continue;
        const bool cleared = done.work->Result();
        done.clear->outcomeRecorded = done.record->Finish(ResultOf(done.clear->attempt));
        if (cleared) done.clear->outcome = NamedClearOutcome::Cleared;
    }
    bench.endingSignal = EndingSignalNoted();
    return bench;
}

}  // namespace razidoziv
