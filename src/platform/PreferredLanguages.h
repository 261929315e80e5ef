#pragma once

#include <QStringList>

namespace kelvane {

// The user's preferred interface languages, most preferred first, as language tags
// ("pt-BR", "zh-Hant-HK"; POSIX forms such as "pt_BR" may appear too).
class PreferredLanguages {
public:
    virtual ~PreferredLanguages() = default;
    virtual QStringList languages() const = 0;

    // The desktop session's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    static PreferredLanguages& system();
};

} // namespace kelvane
