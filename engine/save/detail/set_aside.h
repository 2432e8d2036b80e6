// engine/save/detail/set_aside.h — moving a damaged or foreign file out of the store's way, keeping it.
// engine/save and tests only.
//
// Names carry a UTC time stamp ("20261223-023000", sorting by time in every time zone) and a numbered
// suffix when that name is taken; nothing is ever overwritten.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::save::detail {

// "<path>.corrupt-<time>", its log beside it as "<that name>-wal" (left in place, SQLite would replay
// the old file's log into the fresh store). The log's index (-shm) is only deleted: SQLite rebuilds it.
// nullopt with `error` set when nothing could be moved.
std::optional<std::string> moveDatabaseAside(const std::string& path, std::string& error);

// "<log>.<kind>-<time>" for a log that must not be replayed; its index (-shm) is deleted.
std::optional<std::string> moveLogAside(const std::string& databasePath, std::string_view kind, std::string& error);

} // namespace engine::save::detail
