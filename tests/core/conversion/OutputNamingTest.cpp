/*
 * Checks the names given to converted files: a free name in a folder, the folder and base name
 * taken from a source path, and the writes that settle on a name when the bytes arrive. The tests
 * work in the fixture's folder. The last one builds up state there step by step, and its closing
 * comparison lists the whole folder, so a file added or left behind in any of its blocks changes
 * the result.
 */
#include "ConversionFixture.h"
#include "core/conversion/OutputNaming.h"

namespace kelvane {
namespace {

using test::writeFile;

class OutputNamingTest : public test::ConversionFixture {};

TEST_F(OutputNamingTest, UniqueOutputNames) {
    writeFile(at("report.pdf"));
    writeFile(at("report_1.pdf"));
    QDir(folder).mkdir(QStringLiteral("Photos"));
    struct Case {
        const char* base;
        const char* ext;
        const char* expected;
    };
    // report.pdf and report_1.pdf exist, so "report" moves on to _2, and the folder Photos
    // occupies its name just as a file does. A ".tar" that the base shares with "tar.gz" is
    // written once, even if the base has it in capitals, but "TAR.GZ" is appended whole.
    const Case cases[] = {
        {"report", "pdf", "report_2.pdf"},     {"backup.tar", "tar.gz", "backup.tar.gz"},
        {"BACKUP.TAR", "tar.gz", "BACKUP.tar.gz"}, {"backup.tar", "TAR.GZ", "backup.tar.TAR.GZ"},
        {"", "png", "Converted.png"},          {"Photos", "", "Photos_1"},
        {"notes", "", "notes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uniqueOutputURL(folder, QString::fromUtf8(c.base), QString::fromUtf8(c.ext)),
                  at(QString::fromUtf8(c.expected)))
            << c.base << " " << c.ext;
}

TEST_F(OutputNamingTest, SourceFolderAndBaseName) {
    // Only the last suffix is cut, so backup.tar.gz leaves "backup.tar". A leading dot does not
    // start a suffix, and a trailing slash still names the folder.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/photo.png", "photo"}, {"/a/backup.tar.gz", "backup.tar"}, {"/a/Photos", "Photos"},
        {"/a/Photos/", "Photos"},  {"/a/.hidden", ".hidden"},
    };
    for (const auto& [path, base] : cases) {
        const OutputName name = OutputName::of(QString::fromUtf8(path));
        EXPECT_EQ(name.baseDir, QStringLiteral("/a")) << path;
        EXPECT_EQ(name.baseName, QString::fromUtf8(base)) << path;
    }
}

TEST_F(OutputNamingTest, WritesNeverReplaceAndTakeTheNextName) {
    FileOps& files = FileOps::system();
    writeFile(at("photo.jpg"), "the user's own");
    EXPECT_EQ(writeOutputBytes(files, folder, "photo", "jpg", "one"), at("photo_1.jpg"));
    EXPECT_EQ(writeOutputBytes(files, folder, "photo", "jpg", "two"), at("photo_2.jpg"));
    EXPECT_EQ(test::readFile(at("photo.jpg")), QByteArray("the user's own"));

    {
        // A staged output whose name is taken meanwhile moves to the next free one.
        StagedOutput staged(tools(), folder, "clip", "mp4");
        ASSERT_TRUE(staged.isValid());
        writeFile(staged.path(), "made by a program");
        writeFile(at("clip.mp4"), "appeared meanwhile");
        EXPECT_EQ(staged.commit(), at("clip_1.mp4"));
        EXPECT_EQ(test::readFile(at("clip.mp4")), QByteArray("appeared meanwhile"));
    }

    {
        // Leaving the block without commit() discards the half-written file, so no never.txt may
        // appear in the final list.
        StagedOutput abandoned(tools(), folder, "never", "txt");
        writeFile(abandoned.path(), "half written");
    }
    {
        // Quitting removes the staging folder; a step that goes on writing makes it anew, and
        // what it made is never committed.
        StagedOutput late(tools(), folder, "late", "txt");
        StagedOutput::removeAbandoned();
        writeFile(late.path(), "written after quit");
        EXPECT_EQ(late.commit(), std::nullopt);
    }
    EXPECT_EQ(entries(), (QStringList{"clip.mp4", "clip_1.mp4", "photo.jpg", "photo_1.jpg", "photo_2.jpg"}));
}

} // namespace
} // namespace kelvane
