// engine/app/console.h — the automation console: text commands run between frames.
//
//   frames N | seconds S | call OBJECT Component.Op [ARG] | click OBJECT
//   get OBJECT Component.Field | set OBJECT Component.Field VALUE
//   key down|up|press NAME | axis NAME VALUE
//   save get KEY | save set KEY int|float|string VALUE
//   scene NAME | screenshot FILE | quit
//
// `key down` and `key press` also type into the text field holding the keyboard, as a keyboard does
// (engine/input/backend/scripted_input.h): `key press C` types a capital C, `key press Return` submits.
// OBJECT is a path of names from a scene root ("Canvas/Shop/Buy") or "@Tag". Each query prints exactly
// its value on one line of `out`; errors print one line to standard error and stop the script with a
// non-zero exit. Blank lines and lines starting with '#' are skipped. A double-quoted argument may hold
// spaces ("ProperCode :)"), `""` is the empty string, and \" and \\ escape inside quotes.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace engine::app {

// What the console drives besides the scene; the application wires these to input, the window and
// the frame loop. A missing hook makes its command an error.
struct ConsoleDevices {
    std::function<void()> runFrame;                               // one whole frame
    std::function<bool(std::string_view key, bool down)> key;     // false: unknown key name
    std::function<bool(std::string_view key)> pressKey;           // down this frame, up next frame
    std::function<bool(std::string_view axis, float value)> axis; // false: unknown axis name
    std::function<bool(const std::string& file)> screenshot;      // false: could not write it
};

// Splits a console line into words; quotes group words. nullopt for an unterminated quote.
std::optional<std::vector<std::string>> splitConsoleLine(std::string_view line);

class Console {
public:
    Console(ConsoleDevices devices, std::ostream& out);

    enum class Result { Continue, Quit, Error };
    // Runs one line. On Error, error() holds the line that was printed.
    Result execute(std::string_view line);
    // Runs every line of `in` until quit, an error or the end; returns the process exit code
    // (0, or 1 after an error).
    int runScript(std::istream& in);

    const std::string& error() const { return m_error; }

private:
    Result fail(std::string message);
    std::optional<FieldRef> resolveField(const std::string& objectPath, const std::string& fieldPath);
    Result runFrames(const std::vector<std::string>& w);
    Result runSeconds(const std::vector<std::string>& w);
    Result callOperation(const std::vector<std::string>& w);
    Result click(const std::vector<std::string>& w);
    Result getField(const std::vector<std::string>& w);
    Result setField(const std::vector<std::string>& w);
    Result keyCommand(const std::vector<std::string>& w);
    Result axisCommand(const std::vector<std::string>& w);
    Result saveCommand(const std::vector<std::string>& w);
    Result sceneCommand(const std::vector<std::string>& w);
    Result screenshotCommand(const std::vector<std::string>& w);

    ConsoleDevices m_devices;
    std::ostream& m_out;
    std::string m_error;
    int m_lineNumber = 0;
};

} // namespace engine::app
