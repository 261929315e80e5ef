/*
 * Checks which target formats are offered for a set of files or rack items, and in which order,
 * since the tables are compared as ordered lists of extensions. Helpers build URLs and rack items
 * from bare names and reduce options to their extensions, so most expected values are derived from
 * the tables of FormatWheelState itself. The remaining tests cover the aliases of extensions, the
 * limit on filtering and the change signal of the selection.
 */
#include "core/conversion/FormatWheelState.h"
#include "core/rack/RackPhotoItem.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// Keeps the order of the options, so a comparison through this helper also fails when a table is
// merely reordered. The other fields of an option do not take part.
QStringList exts(const FormatWheelOptions& options) {
    QStringList out;
    for (const FormatWheelOption& option : options)
        out << option.ext;
    return out;
}

// Nothing creates these files, so the expected tables have to follow from the names alone.
QList<QUrl> files(const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names)
        urls << QUrl::fromLocalFile(QStringLiteral("/home/u/") + name);
    return urls;
}

RackPhotoItem rackItem(const QString& name, const QString& file = {}, bool text = false) {
    RackPhotoItem item;
    item.id = QUuid::createUuid();
    item.name = name;
    if (!file.isEmpty())
        item.url = QUrl::fromLocalFile(file);
    if (text)
        item.copiedText = QStringLiteral("hello");
    return item;
}

TEST(FormatWheelStateTest, OptionsForFiles) {
    const QStringList image = exts(FormatWheelState::imageOptions);
    const auto without = [](QStringList list, const QString& ext) {
        list.removeAll(ext);
        return list;
    };
    struct Case {
        QStringList names;
        QStringList expected;
    };
    // A format shared by all files drops out of its table once case and aliases are evened out:
    // Photo.JPEG counts as jpg, and a.png with b.PNG as one format. With png and jpg together the
    // image table stays whole.
    const Case cases[] = {
        {{"Photo.JPEG"}, {"png", "heic", "webp", "tiff", "gif", "bmp", "pdf", "copy"}},
        {{"a.png", "b.PNG"}, without(image, "png")},
        {{"a.png", "b.jpg"}, image},
        {{"song.mp3", "photo.png"}, exts(FormatWheelState::audioOptions)},
        {{"doc.pdf"}, exts(FormatWheelState::pdfOptions)},
        {{"backup.tar.gz"}, {"unzip", "zip", "copy", "duplicate", "trash"}},
        {{"backup.TGZ"}, {"unzip", "zip", "copy", "duplicate", "trash"}},
        {{"photo.psd"}, image},
        {{"Photos"}, exts(FormatWheelState::generalOptions)},
        {{"notes.md"}, without(exts(FormatWheelState::documentOptions), "md")},
        {{"clip.mkv"}, exts(FormatWheelState::videoOptions)},
        {{"table.csv"}, without(exts(FormatWheelState::dataOptions), "csv")},
    };
    for (const Case& c : cases) {
        const auto options = FormatWheelState::options(files(c.names));
        // Has to stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(exts(*options), c.expected) << c.names.join(QLatin1Char(',')).toStdString();
    }
    // No files means no table at all, which is not the same as an empty one.
    EXPECT_FALSE(FormatWheelState::options({}).has_value());
}

TEST(FormatWheelStateTest, OptionsForRackItems) {
    const QStringList image = exts(FormatWheelState::imageOptions);
    QStringList noJpg = image;
    noJpg.removeAll(QStringLiteral("jpg"));
    QStringList noPng = image;
    noPng.removeAll(QStringLiteral("png"));

    EXPECT_EQ(exts(FormatWheelState::optionsForRackItems({rackItem("a", {}, true), rackItem("b", {}, true)})), image);
    EXPECT_EQ(exts(FormatWheelState::optionsForRackItems({rackItem("Shot.jpeg")})), noJpg);
    // A name without an extension counts as png, so png is what drops out.
    EXPECT_EQ(exts(FormatWheelState::optionsForRackItems({rackItem("Shot")})), noPng);
    // The file decides over the name; a file without extension falls back to the name.
    EXPECT_EQ(exts(FormatWheelState::optionsForRackItems({rackItem("x.png", "/p/shot.JPG")})), noJpg);
    EXPECT_EQ(exts(FormatWheelState::optionsForRackItems({rackItem("x.jpg", "/p/shot")})), noJpg);
    // Text items do not count; two formats keep the full table.
    EXPECT_EQ(exts(FormatWheelState::optionsForRackItems({rackItem("t", {}, true), rackItem("Shot")})), noPng);
    EXPECT_EQ(exts(FormatWheelState::optionsForRackItems({rackItem("a.png"), rackItem("b.gif")})), image);
    // A song on the rack still gets the image table.
    EXPECT_EQ(exts(FormatWheelState::optionsForRackItems({rackItem("s", "/p/song.mp3")})), image);
}

TEST(FormatWheelStateTest, CanonicalExtensions) {
    // An extension without an alias is only put in lower case, as PsD shows, and an empty one
    // stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"MARKDOWN", "md"}, {"TGZ", "tar.gz"}, {"Tar.Gz", "tar.gz"}, {"", ""},     {"JPEG", "jpg"},
        {"tif", "tiff"},    {"heif", "heic"},  {"AIFC", "aiff"},     {"htm", "html"}, {"oga", "ogg"},
        {"PsD", "psd"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(FormatWheelState::canonicalExt(QString::fromLatin1(input)), QString::fromLatin1(expected)) << input;
}

TEST(FormatWheelStateTest, FilteringNeverLeavesOneOption) {
    // Taking png out would leave copy alone, so the pair comes back whole. An empty extension
    // matches neither entry.
    const FormatWheelOptions two{{"png", "PNG", "photo"}, {"copy", "Clipboard", "doc.on.clipboard"}};
    EXPECT_EQ(FormatWheelState::filtered(two, {QStringLiteral("png")}), two);
    EXPECT_EQ(FormatWheelState::filtered(two, {QString()}), two);
}

TEST(FormatWheelStateTest, SelectionIsPublishedOnChangeOnly) {
    FormatWheelState state;
    EXPECT_EQ(state.options(), FormatWheelState::imageOptions);
    EXPECT_FALSE(state.selectedFormat().has_value());
    // The first png is a change, the second is not, and going back to no selection is one again:
    // two signals from three calls.
    int changes = 0;
    QObject::connect(&state, &FormatWheelState::selectedFormatChanged, [&] { ++changes; });
    state.setSelectedFormat(QStringLiteral("png"));
    state.setSelectedFormat(QStringLiteral("png"));
    state.setSelectedFormat(std::nullopt);
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace kelvane
