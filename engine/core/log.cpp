/*
 * Passes each line with its level to one process-wide sink, or prints it to standard error when
 * none is set.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
// Built on first call, so static initialisers elsewhere can already log.
LogSink& sink() {
    static LogSink s;
    return s;
}

void emit(LogLevel level, std::string_view line) {
    if (sink()) {
        sink()(level, line);
        return;
    }
    const char* mark = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The precision bounds the read, as a string_view need not be null-terminated.
    std::fprintf(stderr, "%s%.*s\n", mark, static_cast<int>(line.size()), line.data());
}
} // namespace

void log(std::string_view line) { emit(LogLevel::Info, line); }
void logWarning(std::string_view line) { emit(LogLevel::Warning, line); }
void logError(std::string_view line) { emit(LogLevel::Error, line); }
void setLogSink(LogSink s) { sink() = std::move(s); }

} // namespace engine
