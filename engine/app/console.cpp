/*
 * Drives the running game from lines of text, so a script can do what a player does and read the
 * results back. runScript feeds lines to execute, which counts each one, splits it into words and
 * passes them to a handler that checks its own arguments. Handlers find objects by path or tag,
 * reach fields and operations by name, and use the callbacks in ConsoleDevices for frames, input
 * and screenshots. Answers go to m_out; a failure goes through fail to standard error and ends the
 * script.
 */
#include "engine/app/console.h"

#include <cmath>
#include <iostream>
#include <ostream>

#include "engine/core/scene.h"
#include "engine/save/save_store.h"

namespace engine::app {

// Splits at spaces, tabs and carriage returns, the last so that files with Windows line ends work.
// A quote is special only at the start of a word: ab"c d" gives the words ab"c and d". A closing
// quote ends its word even without a space after it. An unclosed quote gives nullopt, while a
// blank line gives an empty list, so the caller can tell them apart.
std::optional<std::vector<std::string>> splitConsoleLine(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // Inside quotes a backslash escapes only a quote or another backslash. Before
                // anything else it stays as written, so "a\b" keeps its backslash.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // An empty word is kept, so "" can be passed as an argument, for example to set a field to
        // empty text.
        words.push_back(std::move(word));
    }
    return words;
}

Console::Console(ConsoleDevices devices, std::ostream& out) : m_devices(std::move(devices)), m_out(out) {}

// Keeps the message with its line number in m_error and prints it. It returns Error so that a
// handler can report and leave in one statement.
Console::Result Console::fail(std::string message) {
    m_error = "console line " + std::to_string(m_lineNumber) + ": " + message;
    std::cerr << "error: " << m_error << std::endl;
    return Result::Error;
}

// Returns 0 at the end of the input or on quit, and 1 at the first failing line; the lines after
// that one are not run.
int Console::runScript(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        Result r = execute(line);
        if (r == Result::Error) return 1;
        if (r == Result::Quit) return 0;
    }
    return 0;
}

Console::Result Console::execute(std::string_view line) {
    // Counted before anything is parsed, so blank and comment lines count too and the number in an
    // error matches the line in the script.
    ++m_lineNumber;
    auto words = splitConsoleLine(line);
    if (!words) return fail("unterminated quote");
    // Only a # that begins the line's first word makes a comment. In "click A # now" the last two
    // words are ordinary arguments, and click rejects the line for having too many.
    if (words->empty() || (*words)[0].starts_with('#')) return Result::Continue;
    const std::vector<std::string>& w = *words;
    const std::string& command = w[0];
    Result r;
    if (command == "frames") r = runFrames(w);
    else if (command == "seconds") r = runSeconds(w);
    else if (command == "call") r = callOperation(w);
    else if (command == "click") r = click(w);
    else if (command == "get") r = getField(w);
    else if (command == "set") r = setField(w);
    else if (command == "key") r = keyCommand(w);
    else if (command == "axis") r = axisCommand(w);
    else if (command == "save") r = saveCommand(w);
    else if (command == "scene") r = sceneCommand(w);
    else if (command == "screenshot") r = screenshotCommand(w);
    else if (command == "quit") return Result::Quit;
    else return fail("unknown command '" + command + "'");
    // Flushed after each handled command, so that a program reading through a pipe gets an answer
    // before it sends the next line.
    m_out.flush();
    return r;
}

// ---- Frames ----

Console::Result Console::runFrames(const std::vector<std::string>& w) {
    int n = 0;
    // Zero is accepted and runs nothing. The same pattern holds for the other device commands: the
    // arguments are checked first, then whether the callback is there at all, as devices may be
    // left unset.
    if (w.size() != 2 || !parseValue(w[1], n) || n < 0) return fail("usage: frames N (N >= 0)");
    if (!m_devices.runFrame) return fail("frames: no frame loop");
    for (int i = 0; i < n; ++i) m_devices.runFrame();
    return Result::Continue;
}

Console::Result Console::runSeconds(const std::vector<std::string>& w) {
    // A day of game time is far past any script's need; beyond it (1e20, inf) the run could never end.
    constexpr float kMaxSeconds = 86400;
    // Frames in a row that add no game time before the game counts as paused (time scale 0): two
    // seconds of frames at 60 per second.
    constexpr int kPausedFrames = 120;
    float s = 0;
    if (w.size() != 2 || !parseValue(w[1], s) || !std::isfinite(s) || s < 0 || s > kMaxSeconds)
        return fail("usage: seconds S (0 <= S <= 86400)");
    if (!m_devices.runFrame) return fail("seconds: no frame loop");
    // Game time as the frames really add it, not an estimate from one frame's length: in a window one slow
    // frame (a screenshot) would otherwise set the pace for all the others.
    double passed = 0;
    // Counts only frames in a row without game time; a single frame that adds time sets it back to
    // 0. The total over all frames is kept in ran.
    int still = 0;
    long ran = 0;
    // The small tolerance absorbs rounding in the summed frame times. Without it, a sum that ends
    // a hair below S would cost one extra frame. With S = 0 no frame runs.
    while (passed + 1e-6 < s) {
        m_devices.runFrame();
        ++ran;
        const float added = Time::deltaTime();
        if (added > 0) {
            passed += added;
            still = 0;
        } else if (++still >= kPausedFrames) {
            // A paused game gives a warning, not an error: the command still returns Continue and
            // the script goes on, though less game time than asked for has passed. A game paused
            // from the start stops here after 120 frames.
            logWarning("CONSOLE: seconds " + w[1] + ": game time is paused; ran " + std::to_string(ran) + " frames");
            break;
        }
    }
    return Result::Continue;
}

// ---- Objects and fields ----

namespace {

// A leading @ looks the object up by tag, anything else by path. The result can be null, which
// each caller turns into its own error.
SceneObject* resolvePath(const std::string& path) {
    if (!path.empty() && path.front() == '@') return findWithTag(std::string_view(path).substr(1));
    return findObject(path);
}

// Returns at least one part, even for an empty path, so resolveField can read parts[0] without a
// check. Empty parts are kept: "a." gives "a" and "", and the empty name then fails as an unknown
// field. The parts are views into the argument, which has to outlive them.
std::vector<std::string_view> splitDots(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string_view::npos) dot = path.size();
        parts.push_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}

} // namespace

// OBJECT and Component.Field.Sub... to the field; nullopt after the error line.
std::optional<FieldRef> Console::resolveField(const std::string& objectPath, const std::string& fieldPath) {
    SceneObject* o = resolvePath(objectPath);
    if (!o) {
        fail("unknown object '" + objectPath + "'");
        return std::nullopt;
    }
    auto parts = splitDots(fieldPath);
    FieldRef f;
    // The first part is looked up on the object itself and fills f; the loop below then steps down
    // one name at a time.
    if (!objectChildField(o, parts[0], f)) {
        fail("unknown component or field '" + std::string(parts[0]) + "' on " + objectPath);
        return std::nullopt;
    }
    // Each step replaces f with its own child, so A.B.C ends with f on C. The error names the part
    // that failed as well as the whole path.
    for (size_t i = 1; i < parts.size(); ++i)
        if (!f.child(parts[i], f)) {
            fail("unknown field '" + std::string(parts[i]) + "' in " + fieldPath + " on " + objectPath);
            return std::nullopt;
        }
    return f;
}

Console::Result Console::getField(const std::vector<std::string>& w) {
    if (w.size() != 3) return fail("usage: get OBJECT Component.Field");
    auto field = resolveField(w[1], w[2]);
    // resolveField has already reported the cause. Calling fail again would overwrite the more
    // exact message in m_error.
    if (!field) return Result::Error;
    m_out << field->toText() << '\n';
    return Result::Continue;
}

Console::Result Console::setField(const std::vector<std::string>& w) {
    // VALUE has to be a single word, so text with spaces needs quotes.
    if (w.size() != 4) return fail("usage: set OBJECT Component.Field VALUE");
    auto field = resolveField(w[1], w[2]);
    if (!field) return Result::Error;
    if (!field->fromText(w[3])) return fail("cannot set " + w[2] + " on " + w[1] + " to '" + w[3] + "'");
    return Result::Continue;
}

Console::Result Console::callOperation(const std::vector<std::string>& w) {
    if (w.size() != 3 && w.size() != 4) return fail("usage: call OBJECT Component.Op [ARG]");
    SceneObject* o = resolvePath(w[1]);
    if (!o) return fail("unknown object '" + w[1] + "'");
    // Splits at the first dot only: the part before it is the component type, and all the rest is
    // the operation's name.
    const size_t dot = w[2].find('.');
    if (dot == std::string::npos) return fail("usage: call OBJECT Component.Op [ARG]");
    const std::string type = w[2].substr(0, dot), op = w[2].substr(dot + 1);
    Component* c = o->getComponent(type);
    if (!c) return fail("unknown component '" + type + "' on " + w[1]);
    // Asked before invoke so that a misspelled operation and a refused argument give different
    // messages.
    if (!c->hasOperation(op)) return fail("unknown operation '" + op + "' of " + type);
    // Stays at its default when no ARG is given; otherwise the word is handed on as text.
    Arg arg;
    if (w.size() == 4) arg = w[3];
    if (!c->invoke(op, arg)) return fail("operation " + w[2] + " does not take '" + (w.size() == 4 ? w[3] : "") + "'");
    return Result::Continue;
}

// Presses the button through its component and not through the pointer, so it needs no window and
// no position on screen. Whether the press is accepted is left to invoke.
Console::Result Console::click(const std::vector<std::string>& w) {
    if (w.size() != 2) return fail("usage: click OBJECT");
    SceneObject* o = resolvePath(w[1]);
    if (!o) return fail("unknown object '" + w[1] + "'");
    Component* button = o->getComponent("Button");
    if (!button) return fail("no Button on " + w[1]);
    // The same operation a pointer on the drawn button runs.
    if (!button->invoke("press")) return fail("Button on " + w[1] + " cannot be pressed");
    return Result::Continue;
}

// ---- Devices ----

Console::Result Console::keyCommand(const std::vector<std::string>& w) {
    if (w.size() != 3 || (w[1] != "down" && w[1] != "up" && w[1] != "press"))
        return fail("usage: key down|up|press NAME");
    bool known;
    // A press has its own callback, while down and up share one and differ only in the flag.
    // Either callback returns false for a name it does not know.
    if (w[1] == "press") {
        if (!m_devices.pressKey) return fail("key: no input");
        known = m_devices.pressKey(w[2]);
    } else {
        if (!m_devices.key) return fail("key: no input");
        known = m_devices.key(w[2], w[1] == "down");
    }
    return known ? Result::Continue : fail("unknown key '" + w[2] + "'");
}

Console::Result Console::axisCommand(const std::vector<std::string>& w) {
    // The range test below is written as a negated "inside" check because each comparison with nan
    // is false; testing for "outside" would let nan through.
    float v = 0;
    // The range a stick or the keys give; anything past it (1e30, nan) is a typing mistake that would
    // otherwise reach the car as a thousandfold throttle.
    if (w.size() != 3 || !parseValue(w[2], v) || !(v >= -1 && v <= 1)) return fail("usage: axis NAME VALUE (-1 to 1)");
    if (!m_devices.axis) return fail("axis: no input");
    return m_devices.axis(w[1], v) ? Result::Continue : fail("unknown axis '" + w[1] + "'");
}

Console::Result Console::saveCommand(const std::vector<std::string>& w) {
    SaveStore& store = saveStore();
    if (w.size() == 3 && w[1] == "get") {
        // Prints "none" for a missing key, otherwise the stored type and then the value. The type
        // word keeps a stored string "none" apart from a missing key, as it prints "string none".
        auto value = store.peek(w[2]);
        if (!value) m_out << "none\n";
        else if (auto* i = std::get_if<int>(&*value)) m_out << "int " << formatValue(*i) << '\n';
        else if (auto* f = std::get_if<float>(&*value)) m_out << "float " << formatValue(*f) << '\n';
        else m_out << "string " << std::get<std::string>(*value) << '\n';
        return Result::Continue;
    }
    if (w.size() == 5 && w[1] == "set") {
        const std::string& type = w[3];
        // Each branch parses the text before it touches the store, so a malformed number leaves
        // the saved value as it was.
        bool saved = false;
        if (type == "int") {
            int v;
            if (!parseValue(w[4], v)) return fail("save set: '" + w[4] + "' is not an int");
            saved = store.writeInt(w[2], v);
        } else if (type == "float") {
            float v;
            if (!parseValue(w[4], v)) return fail("save set: '" + w[4] + "' is not a float");
            saved = store.writeFloat(w[2], v);
        } else if (type == "string") {
            saved = store.writeString(w[2], w[4]);
        } else {
            return fail("save set: type must be int, float or string");
        }
        // The store logged why; a tool must not take the value as saved.
        if (!saved) return fail("save set: the store refused to save " + w[2]);
        return Result::Continue;
    }
    return fail("usage: save get KEY | save set KEY int|float|string VALUE");
}

Console::Result Console::sceneCommand(const std::vector<std::string>& w) {
    if (w.size() != 2) return fail("usage: scene NAME");
    // Checked first so that a misspelled name is reported as an error and loadNow is not called
    // with it. Handlers look objects up anew for each command and keep no pointers to them, so
    // later lines work on whatever scene is loaded then.
    if (!SceneRegistry::contains(w[1])) return fail("unknown scene '" + w[1] + "'");
    Scenes::loadNow(w[1]);
    return Result::Continue;
}

Console::Result Console::screenshotCommand(const std::vector<std::string>& w) {
    if (w.size() != 2) return fail("usage: screenshot FILE");
    if (!m_devices.screenshot) return fail("screenshot needs a window; it is not available with --headless");
    // A false result from the callback is reported as a failed write and, like other errors, stops
    // the script.
    return m_devices.screenshot(w[1]) ? Result::Continue : fail("screenshot: could not write " + w[1]);
}

} // namespace engine::app
