// What the message panel's hint says of the record: the clear is refused when its record cannot
// be written, and the operator is told which file and what stood in the way; a clear kept in the
// operator's own record instead of the machine's is told too, with why, since the administrator
// reads the machine's.
#include <string>

#include "ClearRecord.h"
#include "TextMarks.h"
#include "Translation.h"

namespace razidoziv {

namespace {

// UTF-8, as the window takes hints. {FILE} stands for the record that took the clear, {SECONDS}
// for how long a lock is waited for.
struct HintTexts {
    const char* heading;
    const char* keptElsewhere;
    const char* noFolder;
    const char* notAFile;
    const char* denied;
    const char* locked;
    const char* notWritten;
};

constexpr HintTexts English = {
    QT_TRANSLATE_NOOP("ClearRecordHint",
                      "The register was not cleared: the record of clears could not be written."),
    QT_TRANSLATE_NOOP(
        "ClearRecordHint",
        "The clear is kept in your own record of clears, {FILE}, not in the machine's; tell "
        "the administrator."),
    QT_TRANSLATE_NOOP("ClearRecordHint", "its folder could not be made"),
    QT_TRANSLATE_NOOP(
        "ClearRecordHint",
        "not a regular file (a device, FIFO, socket or folder, or a link out of its folder, "
        "stands there)"),
    QT_TRANSLATE_NOOP("ClearRecordHint", "permission denied"),
    QT_TRANSLATE_NOOP("ClearRecordHint",
                      "another program kept it locked for longer than {SECONDS} s"),
    QT_TRANSLATE_NOOP("ClearRecordHint", "could not be written"),
};

std::string Reason(const RecordFailure& failure, const HintTexts& texts) {
    std::string reason;
    switch (failure.kind) {
        case RecordFailure::NoFolder:
            reason = texts.noFolder;
            break;
        case RecordFailure::NotAFile:
            reason = texts.notAFile;
            break;
        case RecordFailure::Denied:
            reason = texts.denied;
            break;
        case RecordFailure::Locked:
            reason =
                Replaced(texts.locked, "{SECONDS}", std::to_string(RecordLockWait.count() / 1000));
            break;
        default:
            reason = texts.notWritten;
            break;
    }
    if (!failure.systemText.empty()) reason += " (" + failure.systemText + ")";
    return reason;
}

std::string Heading(const HintTexts& texts, const std::string& kept) {
    return kept.empty() ? texts.heading : Replaced(texts.keptElsewhere, "{FILE}", kept);
}

}  // namespace

std::string ClearRecordHint(const std::vector<RecordAttempt>& failed, int language,
                            const std::string& kept) {
    static const TranslatedWords<HintTexts> table(English, "ClearRecordHint");
    const HintTexts& texts = table[language];
    std::string hint = Heading(texts, kept);
    for (const RecordAttempt& attempt : failed) {
        hint += "\n" + attempt.path + ": " + Reason(attempt.failure, texts);
    }
    return hint;
}

}  // namespace razidoziv
