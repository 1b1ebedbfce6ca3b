#include "ClearRecord.h"

#include <QDateTime>
#include <QDir>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <cstdlib>

#include "PortIdentity.h"

namespace razidoziv {

namespace {

constexpr char RecordFile[] = "/clears.csv";

struct RecordFolders {
    std::string machine;
    std::string own;
};

RecordFolders& FoldersInstead() {
    static RecordFolders folders;
    return folders;
}

std::string WithCaller(const std::string& detail, const ClearCaller& caller) {
    if (caller.empty()) return detail;
    const std::string said = "requested by " + caller.said;
    return detail.empty() ? said : detail + "; " + said;
}

// A trial (the tests) keeps its clears out of the system's log, as RAZIDOZIV_NO_TONE keeps
// it quiet.
void ToSystemLog(const ClearRecordEntry& entry) {
    if (std::getenv("RAZIDOZIV_NO_SYSTEM_LOG") != nullptr) return;
    SendToSystemLog(ClearRecordEvent(entry));
}

std::string Now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

// Who clears and where, beside what is cleared.
ClearRecordEntry WithTheProgram(ClearRecordEntry entry) {
    entry.user = entry.caller.empty() ? RecordUserName() : entry.caller.user;
    entry.machine = QSysInfo::machineHostName().toStdString();
    return entry;
}

std::string RecordIn(const std::string& folder) {
    return QDir::toNativeSeparators(QString::fromStdString(folder + RecordFile)).toStdString();
}

}  // namespace

std::string ClearRecordPath(RecordScope scope) {
    std::string folder = SystemClearRecordFolder(scope);
    if (folder.empty()) return {};
    const std::string& instead =
        scope == RecordScope::Machine ? FoldersInstead().machine : FoldersInstead().own;
    if (!instead.empty()) folder = instead;
    return RecordIn(folder);
}

std::vector<std::string> OperatorClearRecordPaths() {
    if (!FoldersInstead().own.empty()) return {RecordIn(FoldersInstead().own)};
    std::vector<std::string> paths;
    for (const std::string& folder : OperatorClearRecordFolders()) {
        const std::string path = RecordIn(folder);
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    return paths;
}

void SetClearRecordFolders(const std::string& machine, const std::string& own) {
    FoldersInstead() = {machine, own};
}

void ResetClearRecordState() {
    SetClearRecordFolders({}, {});
}

// The machine-wide record first; an operator who may not write it keeps a record of their own.
// A clear the service runs for a caller goes to the machine's record or is not made.
// The system's log hears of a clear only once a record has taken its starting line.
bool ClearRecord::Start(const ClearRecordEntry& module) {
    entry_ = WithTheProgram(module);
    entry_.check = ClearCheck::None;
    entry_.reason.clear();
    entry_.detail = WithCaller({}, entry_.caller);
    entry_.clear = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    SetClearRecordAdapter(entry_, IdentifyPort(entry_.device));
    failed_.clear();
    for (const RecordScope scope : {RecordScope::Machine, RecordScope::Operator}) {
        if (scope == RecordScope::Operator && !entry_.caller.empty()) break;
        path_ = ClearRecordPath(scope);
        scope_ = scope;
        if (path_.empty()) continue;
        RecordFailure failure;
        if (Write(ClearEventKind::Starting, failure)) {
            ToSystemLog(entry_);
            return true;
        }
        failed_.push_back({path_, failure});
    }
    path_.clear();
    return false;
}

// The system's log hears the outcome even when the record no longer takes it.
bool ClearRecord::Finish(const ClearResult& result) {
    if (path_.empty()) return false;
    entry_.check = result.check;
    entry_.reason = result.reason;
    entry_.detail = WithCaller(result.detail, entry_.caller);
    // A result is an outcome, never a start.
    const ClearEventKind event =
        result.kind == ClearEventKind::Starting ? ClearEventKind::Failed : result.kind;
    RecordFailure failure;
    const bool written = Write(event, failure);
    ToSystemLog(entry_);
    return written;
}

bool ClearRecord::Finish(bool cleared) {
    ClearResult result;
    result.kind = cleared ? ClearResult::Kind::Cleared : ClearResult::Kind::Failed;
    if (cleared) result.check = ClearCheck::ModuleConfirmed;
    return Finish(result);
}

std::string ClearRecord::Id() const {
    return entry_.clear;
}

// A clear is never moved to the operator's own record unsaid: the machine's record is the one
// the administrator reads.
std::string ClearRecord::Hint(int language) const {
    if (!path_.empty() && failed_.empty()) return {};
    return ClearRecordHint(failed_, language, path_);
}

bool ClearRecord::Write(ClearEventKind event, RecordFailure& failure) {
    entry_.time = Now();
    entry_.event = Stored(event);
    const bool written =
        AppendToRecord(path_, ClearRecordHeader(), ClearRecordLine(entry_), failure, scope_);
    entry_.record = written ? path_ : std::string();
    return written;
}

}  // namespace razidoziv
