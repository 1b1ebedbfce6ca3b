/*
 * Turns port states, the outcome of a clear and the warnings about port grabbers into words in the
 * language asked for. The English templates stand in constant tables marked for translation; a
 * table for the languages is built from each on first use and indexed by language. The functions
 * then put serial numbers, ports or a rules file in place of the names in braces, so a translation
 * may order its sentence as it likes.
 */
#include "CliWords.h"

#include "TextMarks.h"
#include "Translation.h"

namespace razidoziv::cli {
namespace {

struct Words {
    const char* absent;
    const char* usable;
    const char* inUse;
    const char* refused;
    const char* otherModule;    // {FOUND}: the serial numbers found; {NAMED}, twice: the one named
    const char* answeredTwice;  // {NAMED} the serial number, {PORTS} where it answered
    const char* cleared;        // {LIST}: the serial numbers, or none
    const char* notCleared;     // follows the cleared words as it is, its space included
    const char* none;
    IdentityWords identity;
};

// Filled by position, and the plain fields share one type: a string added or moved here without
// the same change in Words still compiles but says the wrong thing. QT_TRANSLATE_NOOP only marks a
// literal for extraction and leaves it as it is.
constexpr Words English = {
    QT_TRANSLATE_NOOP("CliWords", "absent"),
    QT_TRANSLATE_NOOP("CliWords", "usable"),
    QT_TRANSLATE_NOOP("CliWords", "in use"),
    QT_TRANSLATE_NOOP("CliWords", "refused"),
    QT_TRANSLATE_NOOP("CliWords", "Found module {FOUND}, not {NAMED}; {NAMED} was not cleared."),
    QT_TRANSLATE_NOOP("CliWords", "Module {NAMED} answered on {PORTS}; nothing was cleared."),
    QT_TRANSLATE_NOOP("CliWords", "Cleared: {LIST}."),
    QT_TRANSLATE_NOOP("CliWords", " Not cleared: {LIST}."),
    QT_TRANSLATE_NOOP("CliWords", "none"),
    {QT_TRANSLATE_NOOP("CliWords", "device"), QT_TRANSLATE_NOOP("CliWords", "link"),
     QT_TRANSLATE_NOOP("CliWords", "serial number"), QT_TRANSLATE_NOOP("CliWords", "port map")}};

struct GrabWords {
    const char* modemManager;
    const char* brltty;  // {RULES}: the rules file
};

// The context differs from that of the table above and must match the one PortGrabWords looks up.
constexpr GrabWords GrabEnglish = {
    QT_TRANSLATE_NOOP(
        "PortGrabWords",
        "warning: ModemManager runs and may probe this adapter, holding the port meanwhile; "
        "this line in a file of /etc/udev/rules.d keeps it away (then plug the adapter in again):"),
    QT_TRANSLATE_NOOP(
        "PortGrabWords",
        "warning: brltty's udev rules ({RULES}) claim this adapter for a braille display; where "
        "none is used:")};

// The table is static, so it is built once and outlives the call; IdentityWordsOf hands on a
// reference got from here.
const Words& WordsOf(int language) {
    static const TranslatedWords<Words> words(English, "CliWords");
    return words[language];
}

}  // namespace

std::string AnsweredTwiceWords(int language, const std::string& serial, const std::string& ports) {
    return Replaced(Replaced(WordsOf(language).answeredTwice, "{NAMED}", serial), "{PORTS}", ports);
}

std::string PortStateWord(PortState state, int language) {
    const Words& words = WordsOf(language);
    switch (state) {
        case PortState::Absent:
            return words.absent;
        case PortState::Usable:
            return words.usable;
        case PortState::InUse:
            return words.inUse;
        // Refused, and any value without a case of its own.
        default:
            return words.refused;
    }
}

// The named serial number stands twice in the words.
std::string OtherModuleWords(int language, const std::string& found, const std::string& named) {
    const std::string words = Replaced(WordsOf(language).otherModule, "{FOUND}", found);
    return Replaced(Replaced(words, "{NAMED}", named), "{NAMED}", named);
}

std::string ClearSummaryWords(int language, const std::string& cleared,
                              const std::string& notCleared) {
    const Words& words = WordsOf(language);
    // With nothing cleared and "B7" not cleared the result is "Cleared: none. Not cleared: B7.";
    // the space between the sentences comes from the second template.
    std::string summary = Replaced(words.cleared, "{LIST}", cleared.empty() ? words.none : cleared);
    if (notCleared.empty()) return summary;
    return summary + Replaced(words.notCleared, "{LIST}", notCleared);
}

const IdentityWords& IdentityWordsOf(int language) {
    return WordsOf(language).identity;
}

std::string PortGrabWords(PortGrabber grabber, const std::string& rules, int language) {
    static const TranslatedWords<GrabWords> table(GrabEnglish, "PortGrabWords");
    const GrabWords& words = table[language];
    // This warning has no placeholder, so rules goes unused; any other grabber gets the brltty
    // words.
    if (grabber == PortGrabber::ModemManager) return words.modemManager;
    return Replaced(words.brltty, "{RULES}", rules);
}

const char* PortGrabberName(PortGrabber grabber) {
    return grabber == PortGrabber::ModemManager ? "ModemManager" : "brltty";
}

}  // namespace razidoziv::cli
