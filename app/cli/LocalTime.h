#pragma once

#include <QTimeZone>
#include <cstdint>
#include <optional>
#include <string>

namespace razidoziv::cli {

// Times as a person reads and types them: in the local time zone (the system's, TZ where it is
// set), while the record of clears, the JSON and the journal keep UTC.

// The zone a person's times are in: the system's, UTC when the system names none Qt knows.
QTimeZone LocalZone();

// A time as shown to a person, to the second (the milliseconds dropped), with the zone's offset
// then: "2027-01-03 18:00:05 +01:00".
std::string ShownTime(std::int64_t ms, const QTimeZone& zone);

// The instant, in milliseconds since 1970, of a wall-clock time in the zone; wallMs is the wall
// time counted as if it were UTC. A time the zone passes twice (the hour a clock is set back)
// is the earlier of the two; a time the zone skips (the hour a clock is set forward) is read
// with the offset before the skip, so it lands as far after the skip as it was typed into it
// (02:30 in a skipped 02:00 to 03:00 is 03:30), as mktime reads it.
std::int64_t InstantOfWallTime(std::int64_t wallMs, const QTimeZone& zone);

// A time typed by a person, as milliseconds since 1970: YYYY-MM-DD (midnight),
// "YYYY-MM-DD HH:MM[:SS[.fff]]" or YYYY-MM-DDTHH:MM[:SS[.fff]], in the zone unless a Z or
// ±hh:mm (±hhmm, ±hh) ends it; or now, today, yesterday or tomorrow (midnight), counted from
// nowMs in the zone. Nothing when it is none of these.
std::optional<std::int64_t> TypedTimeMs(const std::string& text, const QTimeZone& zone,
                                        std::int64_t nowMs);

// Why a typed time cannot be read, for the option named: the forms taken, and the word meant
// when a word is near one of them; as a usage error says it.
std::string TypedTimeMistake(const std::string& option, const std::string& text);

}  // namespace razidoziv::cli
