#pragma once

#include <QString>
#include <QStringView>

// The backslash escapes of the text files this platform writes: desktop entries and the
// settings file both know \n, \t, \r and \\; they differ in \s and in what an escape they
// do not know stands for.
class XdgEscapes {
public:
    struct Rules {
        bool space = false;       // "\s" is a space
        bool keepUnknown = false; // an unknown escape stays as written, else its character alone
    };

    struct EscapeRules {
        bool leadingSpace = false; // a leading blank is written "\s", as readers trim it
        QStringView also = {};     // further characters written after a backslash
    };

    // Writes \n, \t, \r and \\ for those characters, and what the rules add.
    static QString escape(QStringView text, EscapeRules rules);
    // Undoes the escapes; a backslash that ends the text stays.
    static QString unescape(QStringView text, Rules rules);
};
