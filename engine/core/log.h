// engine/core/log.h — the console log: plain text lines, some marked as errors.
//
// Lines go to standard error (standard output belongs to the automation console's answers).
// A module prefix leads each line: "SAVE: store was corrupt; moved aside to ...".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void log(std::string_view line);
void logWarning(std::string_view line);
void logError(std::string_view line);

// Receives every line instead of standard error while set; tests capture lines with it.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void setLogSink(LogSink sink); // empty sink restores standard error

} // namespace engine
