/*
 * Builds the list-file header from the application title and version, pulls the version text out
 * of a first line, and reads that text as a number. valueOf scans the characters into a
 * NumberText, which puts them back together in C-locale form and converts them with from_chars, so
 * the result does not depend on the user's locale.
 */
#include "keywords/ListHeader.h"

#include "common/AppInfo.h"

#include <charconv>

namespace {
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The number's characters in C-locale form: sign, whole digits, fraction digits.
struct NumberText {
    std::string sign;
    std::string whole;
    std::string fraction;
    bool digitSeen = false;

    double value() const {
        if (!digitSeen)
            return 0.0;
        // A missing whole part becomes "0", so ".5" reads as 0.5 and "-.5" as -0.5.
        const std::string text =
            sign + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
        // from_chars reads the C form whatever the user's locale.
        double result = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        return error == std::errc() ? result : 0.0;
    }
};
} // namespace

std::u16string ListHeader::line() {
    return prefix() + AppInfo::version() + u']';
}

std::u16string ListHeader::prefix() {
    return u'[' + AppInfo::title();
}

std::u16string ListHeader::versionOf(const std::u16string& firstLine) {
    const std::u16string start = prefix();
    // A first line shorter than the prefix compares unequal and gives the empty text.
    if (firstLine.compare(0, start.size(), start) != 0)
        return {};
    // substr stops at the end of the line, so a short line such as the prefix followed by "1."
    // gives just "1.".
    return firstLine.substr(start.size(), kVersionLength);
}

double ListHeader::valueOf(const std::u16string& versionText) {
    NumberText number;
    bool signSeen = false;
    bool pointSeen = false;
    // Example: "1.00]" collects whole "1" and fraction "00", stops at ']' and gives 1.0.
    for (const char16_t c : versionText) {
        if (isBlank(c))
            continue;
        if (isDigit(c)) {
            (pointSeen ? number.fraction : number.whole).push_back(static_cast<char>(c));
            number.digitSeen = true;
        } else if ((c == u'+' || c == u'-') && !signSeen && !number.digitSeen && !pointSeen) {
            number.sign = c == u'-' ? "-" : "";
            signSeen = true;
        } else if (c == u'.' && !pointSeen) {
            pointSeen = true;
        } else {
            break;
        }
    }
    return number.value();
}
