#pragma once

#include "core/common/RawEnum.h"
#include "platform/PreferredLanguages.h"

#include <QLocale>
#include <QString>

namespace kelvane {

// The interface language: "system" follows the system's preferred languages.
enum class AppLanguage {
    system,
    en,
    fr,
    es,
    de,
    it,
    pt,
    nl,
    pl,
    ru,
    ja,
    ko,
    zhHans,
    zhHant,
    ar,
    tr,
    hi,
    id,
    vi,
    th,
    uk,
    cs,
    hu,
    ro,
    el,
    fa,
};

template <> struct RawEnumTable<AppLanguage> {
    static constexpr std::array table{
        std::pair{AppLanguage::system, std::string_view("system")},
        std::pair{AppLanguage::en, std::string_view("en")},
        std::pair{AppLanguage::fr, std::string_view("fr")},
        std::pair{AppLanguage::es, std::string_view("es")},
        std::pair{AppLanguage::de, std::string_view("de")},
        std::pair{AppLanguage::it, std::string_view("it")},
        std::pair{AppLanguage::pt, std::string_view("pt")},
        std::pair{AppLanguage::nl, std::string_view("nl")},
        std::pair{AppLanguage::pl, std::string_view("pl")},
        std::pair{AppLanguage::ru, std::string_view("ru")},
        std::pair{AppLanguage::ja, std::string_view("ja")},
        std::pair{AppLanguage::ko, std::string_view("ko")},
        std::pair{AppLanguage::zhHans, std::string_view("zh-Hans")},
        std::pair{AppLanguage::zhHant, std::string_view("zh-Hant")},
        std::pair{AppLanguage::ar, std::string_view("ar")},
        std::pair{AppLanguage::tr, std::string_view("tr")},
        std::pair{AppLanguage::hi, std::string_view("hi")},
        std::pair{AppLanguage::id, std::string_view("id")},
        std::pair{AppLanguage::vi, std::string_view("vi")},
        std::pair{AppLanguage::th, std::string_view("th")},
        std::pair{AppLanguage::uk, std::string_view("uk")},
        std::pair{AppLanguage::cs, std::string_view("cs")},
        std::pair{AppLanguage::hu, std::string_view("hu")},
        std::pair{AppLanguage::ro, std::string_view("ro")},
        std::pair{AppLanguage::el, std::string_view("el")},
        std::pair{AppLanguage::fa, std::string_view("fa")},
    };
};

// The concrete language to show: a language other than the system case is itself; the system
// case takes the first preferred language that has a case, else English.
AppLanguage resolved(AppLanguage language,
                     const PreferredLanguages& preferred = PreferredLanguages::system());

// The locale of the resolved language (for example "zh-Hant" or "de").
QLocale locale(AppLanguage language, const PreferredLanguages& preferred = PreferredLanguages::system());

// The name shown in the language picker, each language in its own script; the system case is
// "System Default" in the current interface language.
QString displayName(AppLanguage language);

} // namespace kelvane
