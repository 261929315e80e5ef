#pragma once

#include "core/settings/AppSettings.h"
#include "core/settings/NotificationHelper.h"
#include "core/triage/BurstPrompter.h"
#include "core/triage/DocumentClassifier.h"
#include "core/triage/HistoryManager.h"
#include "core/triage/MediaDateExtractor.h"
#include "core/triage/TriageEngine.h"
#include "platform/FileOps.h"
#include "platform/PdfText.h"
#include "support/FakeClock.h"
#include "support/FakeInstalledApplications.h"
#include "support/FakeMountedVolumes.h"
#include "support/FakeNotifier.h"
#include "support/FakeScreenCaptureMarks.h"
#include "support/FakeScreenshotLocations.h"
#include "support/FakeStandardFolders.h"
#include "support/FakeUserDefaults.h"
#include "support/TempHome.h"

#include <QTest>
#include <QTimeZone>

namespace kelvane::test {

// Answers the burst question from a script ("Leave Untouched" once the script runs out).
class ScriptedBurstPrompter final : public BurstPrompter {
public:
    bool askMoveAndRenameAll() override {
        ++asked;
        return !answers.isEmpty() && answers.takeFirst();
    }
    QList<bool> answers;
    int asked = 0;
};

// A triage engine over a fresh home folder of its own: real files, real history and PDF text,
// fake settings store, clock, notifier, applications and volumes. Every setting starts off and
// there are no custom rules.
struct TriageRig {
    explicit TriageRig(MountedVolumes* volumesOverride = nullptr)
        : root(makeTempFolder(QStringLiteral("home"))), folders(root),
          settings(defaults, folders, screenshots), notifications(settings, notifier),
          history(folders.programData(), FileOps::system()),
          classifier(PdfText::system(), clock, QTimeZone::utc()),
          mediaNames(settings, FileOps::system(), clock, QTimeZone::utc()),
          engine(TriageEngine::Services{settings, folders, screenshots, FileOps::system(), history,
                                        classifier, mediaNames, notifications, applications,
                                        volumesOverride ? *volumesOverride : volumes, clock, marks}) {
        settings.setCustomRules({});
        engine.setBurstPrompter(&prompter);
    }

    // Notifications are delivered a moment after they are sent.
    bool waitForNotifications(qsizetype count) {
        return QTest::qWaitFor([&] { return notifier.posted.size() >= count; }, 3000);
    }

    void addRule(const QString& name, const QString& extension, const QString& destination,
                 bool enabled = true) {
        auto rules = settings.customRules();
        rules.append(CustomTriageRule::make(QUuid::createUuid(), name, extension, destination, enabled));
        settings.setCustomRules(rules);
    }

    QString root;
    FakeUserDefaults defaults;
    FakeStandardFolders folders;
    FakeScreenshotLocations screenshots;
    AppSettings settings;
    FakeNotifier notifier;
    NotificationHelper notifications;
    FakeClock clock;
    HistoryManager history;
    DocumentClassifier classifier;
    MediaDateExtractor mediaNames;
    FakeInstalledApplications applications;
    FakeMountedVolumes volumes;
    ScriptedBurstPrompter prompter;
    FakeScreenCaptureMarks marks;
    TriageEngine engine;
};

} // namespace kelvane::test
