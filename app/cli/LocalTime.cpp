// Local time by Qt's zones, so that the same code reads TZ on Linux and the system's zone on
// Windows, and a zone's rules come from the tz database wherever Qt finds it.
#include "LocalTime.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <vector>

#include "ClearRecordReader.h"
#include "NearMiss.h"

namespace razidoziv::cli {
namespace {

constexpr std::int64_t DayMs = 24 * 60 * 60 * 1000;

std::int64_t OffsetMs(const QTimeZone& zone, std::int64_t ms) {
    return std::int64_t{zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC))} * 1000;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

struct DayWord {
    const char* word;
    int days;  // from today's midnight
};

constexpr DayWord DayWords[] = {{"today", 0}, {"yesterday", -1}, {"tomorrow", 1}};
constexpr char NowWord[] = "now";

std::string Lower(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

// Whether a zone follows the date: a Z, or a sign after the date's own hyphens.
bool CarriesZone(const std::string& text) {
    constexpr std::size_t DateLength = 10;
    return text.size() > DateLength && text.find_first_of("Zz+-", DateLength) != std::string::npos;
}

// The forms TypedTimeMs takes, as a usage error names them.
constexpr char TypedTimeForms[] =
    "YYYY-MM-DD, 'YYYY-MM-DD HH:MM[:SS]' or YYYY-MM-DDTHH:MM[:SS], local time unless Z or "
    "+hh:mm follows; now, today, yesterday or tomorrow";

}  // namespace

QTimeZone LocalZone() {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? zone : QTimeZone(QByteArrayLiteral("UTC"));
}

std::string ShownTime(std::int64_t ms, const QTimeZone& zone) {
    const std::int64_t offset = OffsetMs(zone, ms);
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ms + offset, Qt::UTC);
    const QDate date = wall.date();
    const QTime time = wall.time();
    const std::int64_t minutes = (offset < 0 ? -offset : offset) / 60000;
    std::string text;
    // The count's last digits of n, with zeros in front; written by hand, for a record shows a
    // hundred thousand times and Qt's formats are read anew for each.
    const auto digits = [&text](std::int64_t n, std::size_t count) {
        text.append(count, '0');
        for (std::size_t i = text.size(); n > 0 && count > 0; n /= 10, --count) {
            text[--i] = static_cast<char>('0' + n % 10);
        }
    };
    digits(date.year(), 4);
    text += '-';
    digits(date.month(), 2);
    text += '-';
    digits(date.day(), 2);
    text += ' ';
    digits(time.hour(), 2);
    text += ':';
    digits(time.minute(), 2);
    text += ':';
    digits(time.second(), 2);
    text += offset < 0 ? " -" : " +";
    digits(minutes / 60, 2);
    text += ':';
    digits(minutes % 60, 2);
    return text;
}

std::int64_t InstantOfWallTime(std::int64_t wallMs, const QTimeZone& zone) {
    // The offsets a day either side hold before and after any change near the time.
    const std::int64_t before = OffsetMs(zone, wallMs - DayMs);
    const std::int64_t after = OffsetMs(zone, wallMs + DayMs);
    const std::int64_t early = wallMs - before;
    const std::int64_t late = wallMs - after;
    const bool earlyHolds = OffsetMs(zone, early) == before;
    const bool lateHolds = OffsetMs(zone, late) == after;
    if (earlyHolds && lateHolds) return std::min(early, late);
    if (lateHolds) return late;
    return early;
}

std::optional<std::int64_t> TypedTimeMs(const std::string& text, const QTimeZone& zone,
                                        std::int64_t nowMs) {
    const std::string word = Lower(text);
    if (word == NowWord) return nowMs;
    for (const DayWord& day : DayWords) {
        if (word != day.word) continue;
        const std::int64_t today = FloorDiv(nowMs + OffsetMs(zone, nowMs), DayMs) * DayMs;
        return InstantOfWallTime(today + day.days * DayMs, zone);
    }
    const std::optional<std::int64_t> time = IsoTimeMs(text);
    if (!time || CarriesZone(text)) return time;
    return InstantOfWallTime(*time, zone);
}

std::string TypedTimeMistake(const std::string& option, const std::string& text) {
    std::string error = option + " needs a time (" + TypedTimeForms + "), not '" + text + "'";
    const bool aWord = !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalpha(c) != 0;
    });
    if (!aWord) return error;
    std::vector<std::string> words{NowWord};
    for (const DayWord& day : DayWords) words.emplace_back(day.word);
    const std::string meant = NearMiss(Lower(text), words);
    if (!meant.empty()) error += "; did you mean '" + meant + "'?";
    return error;
}

}  // namespace razidoziv::cli
