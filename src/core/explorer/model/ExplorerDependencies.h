#pragma once

namespace kelvane {

class AppSettings;
class Clock;
class DefaultApplications;
class ExplorerUndoRedoManager;
class FileOps;
class FileTags;
class Haptics;
class ItemFacts;
class PreferredLanguages;
class RecentFiles;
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
    const PreferredLanguages* languages = nullptr;
    const RecentFiles* recentFiles = nullptr;
    const DefaultApplications* applications = nullptr;
    const FileTags* tags = nullptr;
    Haptics* haptics = nullptr;
    ExplorerUndoRedoManager* undoManager = nullptr;

    static ExplorerDependencies system();
};

} // namespace kelvane
