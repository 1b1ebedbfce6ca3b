#pragma once

#include <string>
#include <vector>

#include "ClearJournal.h"

namespace razidoziv {

// An event of the programs' source in the Application log as a journal entry: its insertion
// strings (UTF-8) give MESSAGE (the first string's first line), SYSLOG_IDENTIFIER (the second)
// and every field, named in the first string's NAME=value lines and valued by the strings
// after the second. The fields are taken only when the first string is exactly the message
// and every field as NAME=value, each value its own string's: a value holding a line break or
// "NAME=" cannot shift the names, and strings that disagree give no fields.
void KeepEventFields(const std::vector<std::string>& strings, JournalClearEntry& entry);

}  // namespace razidoziv
