#pragma once

namespace kelvane {

class AppSettings;
class Clock;
class FileOps;
class ItemFacts;
class StandardFolders;
class UserDefaults;

// What the explorer model works with. Tests hand in fakes; system() gives the real platform.
struct ExplorerDependencies {
    AppSettings* settings = nullptr;
    UserDefaults* defaults = nullptr;
    const StandardFolders* folders = nullptr;
    const ItemFacts* facts = nullptr;
    FileOps* fileOps = nullptr;
    const Clock* clock = nullptr;

    static ExplorerDependencies system();
};

} // namespace kelvane
