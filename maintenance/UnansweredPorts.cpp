#include "UnansweredPorts.h"

#include <algorithm>

#include "LineSettings.h"
#include "TerminalText.h"
#include "TextMarks.h"
#include "Translation.h"

namespace razidoziv {
namespace {

// {PORTS}, {PORT}, {N} and {ALL} stand for the ports, the port, how many line settings it was
// tried at and how many the table holds.
struct Words {
    const char* absent;
    const char* through;  // between the first and the last of consecutive ports
    const char* silentAtAll;
    const char* silentUntilClosed;
    const char* nextStep;
};

constexpr Words English = {
    QT_TRANSLATE_NOOP("UnansweredPorts", "{PORTS}: no such device"),
    QT_TRANSLATE_NOOP("UnansweredPorts", " to "),
    QT_TRANSLATE_NOOP("UnansweredPorts", "{PORT}: no answer at any of the {ALL} line settings"),
    QT_TRANSLATE_NOOP(
        "UnansweredPorts",
        "{PORT}: no answer at {N} of the {ALL} line settings; then it would not open any more"),
    QT_TRANSLATE_NOOP(
        "UnansweredPorts",
        "Check that the module is powered and its cable is on one of these ports; a module found "
        "before is tried first at its last place.")};

constexpr int AllSettings = static_cast<int>(LineSettingsTable.size());

std::string Shown(const BenchPort& port) {
    return ShownOnTerminal(PortName(port));
}

// Three or more consecutive port numbers as the first and the last.
std::string Compact(const std::vector<BenchPort>& ports, const Words& words) {
    std::string list;
    for (std::size_t first = 0; first < ports.size();) {
        std::size_t last = first;
        while (ports[first].number > 0 && last + 1 < ports.size() &&
               ports[last + 1].number == ports[last].number + 1) {
            ++last;
        }
        if (!list.empty()) list += ", ";
        if (last >= first + 2) {
            list += Shown(ports[first]) + words.through + Shown(ports[last]);
            first = last + 1;
        } else {
            list += Shown(ports[first]);
            ++first;
        }
    }
    return list;
}

}  // namespace

void UnansweredPorts::Note(const PortFinding& finding) {
    if (finding.found || !finding.late.empty()) return;
    const auto same = [&](const BenchPort& p) { return p.device == finding.port.device; };
    if (finding.settingsTried > 0) {
        const bool noted = std::any_of(silent_.begin(), silent_.end(),
                                       [&](const SilentPort& s) { return same(s.port); });
        if (!noted) silent_.push_back({finding.port, finding.settingsTried});
        return;
    }
    if (finding.openFailure != OpenFailure::NoDevice) return;
    if (std::none_of(absent_.begin(), absent_.end(), same)) absent_.push_back(finding.port);
}

void UnansweredPorts::Forget(const LateAnswers& late) {
    const auto answered = [&](const SilentPort& s) {
        return std::any_of(late.answers().begin(), late.answers().end(),
                           [&](const LateAnswer& a) { return a.port.device == s.port.device; });
    };
    silent_.erase(std::remove_if(silent_.begin(), silent_.end(), answered), silent_.end());
}

std::string UnansweredPorts::Hint(int language) const {
    if (empty()) return {};
    static const TranslatedWords<Words> table(English, "UnansweredPorts");
    const Words& words = table[language];
    std::string hint;
    if (!absent_.empty()) hint = Replaced(words.absent, "{PORTS}", Compact(absent_, words));
    for (const SilentPort& s : silent_) {
        if (!hint.empty()) hint += '\n';
        const bool all = s.settingsTried >= AllSettings;
        std::string line =
            Replaced(all ? words.silentAtAll : words.silentUntilClosed, "{PORT}", Shown(s.port));
        line = Replaced(line, "{N}", std::to_string(s.settingsTried));
        hint += Replaced(line, "{ALL}", std::to_string(AllSettings));
    }
    return hint + '\n' + words.nextStep;
}

}  // namespace razidoziv
