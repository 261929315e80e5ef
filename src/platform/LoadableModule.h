#pragma once

#include <QString>

namespace kelvane {

// The parts of the program that link a large library (text recognition, PDF, video, picture
// metadata) are built as modules and loaded the first time they are used, so a program that only
// sits in the tray never maps those libraries. A module is the file kelvane-<name>.so in the
// modules folder and exports `extern "C" void* kelvane_module_entry()`, which returns an object of
// the interface its header names; the module owns it and is never unloaded.
class LoadableModule {
public:
    // The module's object, loading it on the first call. Null when it cannot be loaded: the reason
    // is logged once. Safe from any thread.
    static void* entry(const char* name);

    template <class Interface>
    static Interface* object(const char* name) {
        return static_cast<Interface*>(entry(name));
    }

    // <program folder>/../lib/kelvane: the installed tree's layout, and the build's, whose programs,
    // tests and benchmarks all sit one folder below the top of the build.
    static QString directory();
};

} // namespace kelvane
