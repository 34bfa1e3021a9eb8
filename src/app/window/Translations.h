#pragma once

#include <QLocale>
#include <QTranslator>

namespace quorvane {

// The program's texts in the locale's language (built in: Korean), and Qt's own texts where
// the system has them. Installed for as long as the object lives.
class Translations {
public:
    Translations() = default;
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Installs the translations for locale; English (the texts in the code) when the program
    // has none for it. True when the program's own were installed.
    bool Install(const QLocale& locale);

private:
    QTranslator program;
    QTranslator qt;
    bool programInstalled = false;
    bool qtInstalled = false;
};

} // namespace quorvane
