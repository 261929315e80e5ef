/*
 * Checks small shared controls by comparing what they show with the settings and palette behind
 * them. The toggle row is tied to one boolean setting in both directions: a click writes the
 * setting, and a change of the setting moves the switch. The effect view picks a solid or
 * translucent fill from the translucency setting, the compositor and the blending mode, and can
 * sit beneath a host widget. The symbol tests read single pixels of the rendered images.
 */
#include "core/settings/AppSettings.h"
#include "support/FakeCompositor.h"
#include "support/ShellRig.h"
#include "ui/controls/ModernToggleRow.h"
#include "ui/controls/Motion.h"
#include "ui/controls/RazozaVaviRidazu.h"
#include "ui/controls/SymbolIcon.h"
#include "ui/controls/VisualEffectView.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace kelvane;
using namespace kelvane::test;

namespace {
// Bundles the getter, the setter and the change signal of one setting, which is what lets a row
// read it, write it and follow it.
const BoolSetting kInvoices{&AppSettings::autoSortInvoices, &AppSettings::setAutoSortInvoices,
                            &AppSettings::autoSortInvoicesChanged};
}

TEST(ModernToggleRow, AClickWritesTheSettingOnceAndAChangeElsewhereMovesTheKnob) {
    // Without this the knob would slide, and the exact positions 0.0 and 1.0 read right after a
    // click could fall somewhere in between.
    motion::setEnabled(false);
    ShellRig rig;
    rig.settings.setAutoSortInvoices(false);
    ModernToggleRow row(QStringLiteral("Auto-file Invoices (PDF)"), QStringLiteral("To Documents/Receipts"),
                        rig.settings, kInvoices);
    row.show();
    RazozaVaviRidazu* control = row.switchControl();
    EXPECT_EQ(control->knobPosition(), 0.0);

    // Counts change signals from here on, after the initial false was set. A row that answered the
    // signal by writing again could push the count past 1.
    int writes = 0;
    QObject::connect(&rig.settings, &AppSettings::autoSortInvoicesChanged, [&] { ++writes; });
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_TRUE(rig.settings.autoSortInvoices());
    EXPECT_EQ(writes, 1);
    // The new value must also reach the stored defaults, not only the settings object in memory.
    EXPECT_EQ(rig.defaults.boolValue(QStringLiteral("autoSortInvoices")), true);
    EXPECT_EQ(control->knobPosition(), 1.0);

    // Space from the keyboard flips it too.
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_FALSE(rig.settings.autoSortInvoices());

    rig.settings.setAutoSortInvoices(true); // as the settings window would
    EXPECT_TRUE(control->isChecked());
    EXPECT_EQ(control->knobPosition(), 1.0);

    // Clicking the title does nothing.
    QTest::mouseClick(row.titleLabel(), Qt::LeftButton);
    // The setting was true before the click on the title, so a row that toggled over its whole
    // area would leave it false.
    EXPECT_TRUE(rig.settings.autoSortInvoices());
}

TEST(ModernToggleRow, TextsArePlainFollowTheLanguageAndANoneSubtitleIsLeftOut) {
    ShellRig rig;
    ModernToggleRow withSubtitle(QStringLiteral("Auto-file Invoices (PDF)"), QStringLiteral("<b>To</b>"),
                                 rig.settings, kInvoices);
    // std::nullopt means no subtitle label is made at all, whereas the empty QString in the next
    // row still gets a label.
    ModernToggleRow titleOnly(QStringLiteral("Auto-file Invoices (PDF)"), std::nullopt, rig.settings, kInvoices);
    ModernToggleRow emptySubtitle(QStringLiteral("Untranslated title"), QString(), rig.settings, kInvoices);
    EXPECT_EQ(titleOnly.subtitleLabel(), nullptr);
    ASSERT_NE(emptySubtitle.subtitleLabel(), nullptr);
    // Plain text format shows the tags in "<b>To</b>" literally; a label left to detect the format
    // itself would render them as bold.
    EXPECT_EQ(withSubtitle.subtitleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(withSubtitle.switchControl()->accessibleName(), QStringLiteral("Auto-file Invoices (PDF)"));

    // The rows already exist when the language changes, so the title and the accessible name have
    // to be updated in place.
    rig.settings.setAppLanguage(AppLanguage::de);
    EXPECT_EQ(withSubtitle.titleLabel()->text(), QStringLiteral("Rechnungen ablegen (PDF)"));
    EXPECT_EQ(withSubtitle.switchControl()->accessibleName(), QStringLiteral("Rechnungen ablegen (PDF)"));
    // A title with no translation is shown as it was given, not blanked.
    EXPECT_EQ(emptySubtitle.titleLabel()->text(), QStringLiteral("Untranslated title"));
}

// Behind the window it needs a compositor to show anything through; within the window it lies
// over the window's own drawing, compositor or not.
TEST(VisualEffectView, TranslucentOnlyWithACompositorAndTranslucencyOn) {
    ShellRig rig;
    FakeCompositor compositor;
    using Blending = VisualEffectView::Blending;
    // The expected rule is: translucent when translucency is not disabled and either a compositor
    // is active or the view blends within the window. For example, the sixth case has no
    // compositor but is translucent through withinWindow, while the seventh is solid because the
    // setting overrides that.
    struct Case {
        bool disabled;
        bool compositing;
        VisualEffectView::Material material;
        bool translucent;
        QPalette::ColorRole role;
        Blending blending = Blending::behindWindow;
    };
    const Case cases[] = {
        {false, true, VisualEffectView::Material::popover, true, QPalette::Window},
        {false, false, VisualEffectView::Material::popover, false, QPalette::Window},
        {true, true, VisualEffectView::Material::popover, false, QPalette::Window},
        {true, true, VisualEffectView::Material::sidebar, false, QPalette::Button},
        {true, false, VisualEffectView::Material::headerView, false, QPalette::Button},
        {false, false, VisualEffectView::Material::sidebar, true, QPalette::Button, Blending::withinWindow},
        {true, true, VisualEffectView::Material::sidebar, false, QPalette::Button, Blending::withinWindow},
    };
    for (const Case& c : cases) {
        // Setting and compositor are put in place before the view is built, so every case tests a
        // fresh view in its final conditions.
        rig.settings.setDisableTranslucency(c.disabled);
        compositor.active = c.compositing;
        VisualEffectView view(c.material, rig.settings, compositor, nullptr, c.blending);
        EXPECT_EQ(view.isTranslucent(), c.translucent);
        // The colour comes from the palette role of the material, Window for popover and Button
        // for sidebar and headerView; translucency changes its alpha and nothing else.
        QColor expected = view.palette().color(c.role);
        if (c.translucent)
            expected.setAlphaF(float(VisualEffectView::kTranslucentAlpha));
        EXPECT_EQ(view.fillColor(), expected);
    }
}

// A background under its host stays as large as the host, whatever size the host takes.
TEST(VisualEffectView, UnderAHostFollowsItsSize) {
    ShellRig rig;
    FakeCompositor compositor;
    QWidget host;
    host.resize(300, 200);
    // Made before the background on purpose: a new child normally goes on top of its siblings, so
    // the background has to be lowered to pass the last check.
    auto* child = new QLabel(QStringLiteral("content"), &host);
    VisualEffectView* background =
        VisualEffectView::under(&host, VisualEffectView::Material::windowBackground, rig.settings, compositor);
    // The size is right at once, before the host has been shown or resized.
    EXPECT_EQ(background->geometry(), host.rect());
    host.show();
    host.resize(640, 480);
    // A visible widget gets its resize event inside resize(), so no event processing is needed
    // before this check.
    EXPECT_EQ(background->geometry(), QRect(0, 0, 640, 480));
    // Beneath what the host shows.
    EXPECT_LT(host.children().indexOf(background), host.children().indexOf(child));
}

// A name the table does not know draws a generic document; these draw their own shapes, and the
// two radio marks, chosen and not, are told apart at their centre and drawn equally strong.
TEST(SymbolIcon, ChoiceMarksAndTheSealDrawTheirOwnShapes) {
    const auto image = [](const char* name) { return symbolPixmap(QLatin1String(name), 32, Qt::black).toImage(); };
    // The fallback drawing serves as the reference: a symbol that renders the same as an unknown
    // name is missing from the table.
    const QImage unknown = image("no.such.symbol");
    for (const char* name : {"circle", "largecircle.fill.circle", "checkmark.seal.fill"})
        EXPECT_TRUE(image(name) != unknown) << name << " draws the generic document";
    // Pixel (16, 16) is the middle of the 32 pixel image: fully clear in the empty ring, fully
    // opaque in the chosen mark.
    EXPECT_EQ(qAlpha(image("circle").pixel(16, 16)), 0);
    EXPECT_EQ(qAlpha(image("largecircle.fill.circle").pixel(16, 16)), 255);
    // Pixel (16, 1) lies near the top edge, on the ring, where equal alpha means both rings are
    // drawn with equal strength.
    EXPECT_EQ(qAlpha(image("circle").pixel(16, 1)), qAlpha(image("largecircle.fill.circle").pixel(16, 1)));
}
