/*
 * Drives the program under test as a person would, by running xdotool against the display given at
 * construction, with one child process per action that must exit with status 0 within the timeout.
 * activate, keys and click pass their arguments straight through. type splits text into runs of
 * printable ASCII, each typed in one call, and other characters, each first bound to a free key by
 * placeOnKeyboard through the X connection and then pressed by its U-name. The X connection is
 * used only for that keyboard mapping.
 */
#include "e2e/UserInput.h"

#include "support/ChildProcess.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A run that has not exited within this many milliseconds counts as a failed action.
constexpr int kToolTimeoutMs = 30000;
// Between two keys: enough for a loaded machine to see each press on its own.
constexpr const char* kKeyDelayMs = "40";

// The keysym of a character: Latin-1 as itself, anything else in the Unicode range.
uint32_t keysymOf(char32_t ch) {
    // For example 'é' (0xE9) stays 0xE9, while '猫' (U+732B) becomes 0x0100732B.
    return ch < 0x100 ? static_cast<uint32_t>(ch) : 0x01000000u | static_cast<uint32_t>(ch);
}

} // namespace

UserInput::UserInput(std::string display)
    : m_display(std::move(display)), m_x(m_display), m_connection(m_x.get()) {}

// The display reaches the tool only through its environment, and stdin comes from /dev/null. The
// action fails when the tool cannot start, does not exit within kToolTimeoutMs, or exits nonzero.
bool UserInput::xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess tool;
    if (!tool.start(argv, {"DISPLAY=" + m_display}, -1, "/dev/null"))
        return false;
    return tool.waitFor(kToolTimeoutMs) && tool.exitCode() == 0;
}

bool UserInput::activate(xcb_window_t window) {
    return xdotool({"windowactivate", "--sync", std::to_string(window)});
}

bool UserInput::keys(const std::vector<std::string>& names) {
    // An empty list succeeds without starting any process.
    if (names.empty())
        return true;
    std::vector<std::string> args{"key", "--delay", kKeyDelayMs};
    args.insert(args.end(), names.begin(), names.end());
    return xdotool(args);
}

bool UserInput::click(QPoint at) {
    return xdotool(
        {"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
}

bool UserInput::type(const QString& text) {
    // Runs of ASCII are typed as they are; every other character is pressed as the key
    // that carries its keysym.
    QString ascii;
    // Sends the pending ASCII run and empties it. An empty run succeeds with no process, so
    // calling it between two non-ASCII characters costs nothing.
    const auto flush = [&] {
        const bool ok =
            ascii.isEmpty() || xdotool({"type", "--delay", kKeyDelayMs, "--", ascii.toStdString()});
        ascii.clear();
        return ok;
    };
    for (char32_t ch : text.toUcs4()) {
        // Printable ASCII is space through tilde; control characters such as tab or newline take
        // the keysym path instead.
        if (ch >= 0x20 && ch < 0x7f) {
            ascii += QChar(static_cast<char16_t>(ch));
            continue;
        }
        // The ASCII gathered so far must go out before this key, or the characters would arrive
        // out of order.
        if (!flush() || !placeOnKeyboard(keysymOf(ch)))
            return false;
        char name[16];
        // The key name is U followed by at least four hex digits, so '猫' gives "U732B"; 16 bytes
        // hold the longest, "U10FFFF".
        std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(ch));
        if (!keys({name}))
            return false;
    }
    return flush();
}

bool UserInput::placeOnKeyboard(uint32_t keysym) {
    // Without a connection no key can be bound, so every non-ASCII character fails.
    if (!m_connection)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_keycode_t first = setup->min_keycode;
    // The whole map is read in one request: width keysyms per keycode, with row k belonging to
    // keycode first + k.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, static_cast<uint8_t>(count)),
        nullptr);
    if (!map)
        return false;
    const int width = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    int freeKey = -1;
    bool present = false;
    // Stops as soon as the keysym is found on any key; otherwise it scans every key and remembers
    // the first one whose every column is NoSymbol.
    for (int k = 0; k < count && !present; ++k) {
        bool empty = true;
        for (int i = 0; i < width; ++i) {
            present = present || syms[k * width + i] == keysym;
            empty = empty && syms[k * width + i] == XCB_NO_SYMBOL;
        }
        if (empty && freeKey < 0)
            freeKey = k;
    }
    free(map);
    // The symbol is already reachable, for example from an earlier call, so nothing is changed.
    if (present)
        return true;
    if (freeKey < 0)
        return false;
    // The same symbol with and without Shift.
    std::vector<xcb_keysym_t> row(static_cast<size_t>(width), XCB_NO_SYMBOL);
    row[0] = keysym;
    if (width > 1)
        row[1] = keysym;
    // Only the one free keycode is changed, and the binding is never undone, so a later call with
    // the same keysym finds it present.
    xcb_change_keyboard_mapping(m_connection, 1, static_cast<xcb_keycode_t>(first + freeKey),
                                static_cast<uint8_t>(width), row.data());
    // A round trip: the change is made before any key is pressed.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return true;
}
