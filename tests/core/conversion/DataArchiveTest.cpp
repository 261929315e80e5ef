/*
 * Converts real folders, archives, JSON, tables and property lists in a temporary folder, then
 * checks the names and contents of the results and that failed or cancelled runs leave nothing
 * behind. Conversions go through FileConversion as a whole; the codec and the property list reader
 * are also called directly where a test needs its own limits, target folder or bytes. Archives
 * with unusual entries are written with libarchive, entry by entry. Steps within a test build on
 * each other, since an existing file or folder changes the number in the next output name.
 */
#include "ConversionFixture.h"
#include "core/common/JobRunner.h"
#include "core/conversion/ArchiveCodec.h"
#include "core/conversion/FileConversion.h"
#include "core/conversion/OutputNaming.h"
#include "core/conversion/PropertyList.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimeZone>

#include <plist/plist.h>

#include <archive.h>
#include <archive_entry.h>

namespace kelvane {
namespace {

using test::readFile;
using test::writeFile;

class DataArchiveTest : public test::ConversionFixture {
protected:
    // The tools are built anew for each call, so a program added to `hidden` beforehand counts as
    // missing from then on.
    FileConversionResult convert(const QStringList& files, const QString& target) const {
        return FileConversion(tools()).run(files, target);
    }
    // Gives an empty string when there was no output, so a comparison with the expected path fails
    // by itself. Use convert() where the failure count matters.
    QString convertOne(const QString& file, const QString& target) const {
        const FileConversionResult result = convert({file}, target);
        return result.outputs.isEmpty() ? QString() : result.outputs.first();
    }

    // A tar archive holding hostile entries, written entry by entry.
    struct RawEntry {
        // Two values make a regular file, as in {"ok.txt", "fine"}. Links, folders and FIFOs name
        // their type, and only links use the fourth value.
        RawEntry(QByteArray p, QByteArray d, mode_t t = AE_IFREG, QByteArray link = {})
            : path(std::move(p)), data(std::move(d)), type(t), linkTarget(std::move(link)) {}
        QByteArray path;
        QByteArray data;
        mode_t type;
        QByteArray linkTarget;
    };
    static bool writeTar(const QString& path, const QList<RawEntry>& entries, bool gzip = false) {
        archive* a = archive_write_new();
        archive_write_set_format_pax_restricted(a);
        if (gzip)
            archive_write_add_filter_gzip(a);
        if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK)
            return false;
        for (const RawEntry& e : entries) {
            archive_entry* entry = archive_entry_new();
            // The path goes in as given, with ".." parts or a leading slash, which is what the
            // tests on escaping paths rely on.
            archive_entry_set_pathname(entry, e.path.constData());
            archive_entry_set_filetype(entry, e.type);
            archive_entry_set_perm(entry, 0644);
            if (e.type == AE_IFLNK)
                archive_entry_set_symlink(entry, e.linkTarget.constData());
            // The tar header carries the size, so it is set before the header is written. Entries
            // other than regular files have no data and must say 0.
            archive_entry_set_size(entry, e.type == AE_IFREG ? e.data.size() : 0);
            archive_write_header(a, entry);
            if (e.type == AE_IFREG)
                archive_write_data(a, e.data.constData(), static_cast<size_t>(e.data.size()));
            archive_entry_free(entry);
        }
        archive_write_close(a);
        archive_write_free(a);
        return true;
    }

    // The links below `root` that lead to something outside it.
    static QStringList leavingLinks(const QString& root) {
        // The root is resolved too, so that both sides of the comparison are real paths even if
        // the temporary folder itself is reached through a link.
        const QString inside = QFileInfo(root).canonicalFilePath();
        QStringList leaving;
        // QDir::System makes broken links and special files show up in the listing. The iterator
        // does not descend into linked folders.
        QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString resolved = info.canonicalFilePath();
            // A broken link resolves to an empty path and is not counted. The slash in the prefix
            // keeps a sibling apart: with root /t/a, a link to /t/ab counts as leaving. A link to
            // the root itself is inside.
            if (info.isSymLink() && !resolved.isEmpty() && resolved != inside &&
                !resolved.startsWith(inside + QLatin1Char('/')))
                leaving << info.filePath();
        }
        return leaving;
    }
};

TEST_F(DataArchiveTest, FolderZipRoundTripWithNumberedNames) {
    writeFile(at("Photos/a.txt"), "alpha");
    writeFile(at("Photos/sub/b.txt"), "beta");
    ASSERT_TRUE(QFile::link(QStringLiteral("a.txt"), at("Photos/link")));
    EXPECT_EQ(convertOne(at("Photos"), "zip"), at("Photos.zip"));
    // The trailing slash must not produce an empty name. Photos.zip exists from the line before,
    // so this one gets the number 1.
    EXPECT_EQ(convertOne(at("Photos/"), "zip"), at("Photos_1.zip"));

    const QString extracted = convertOne(at("Photos.zip"), "unzip");
    // The source folder already holds the name Photos, so the archive unpacks into Photos_1. The
    // archive keeps its top folder, which is why the files are under Photos_1/Photos.
    EXPECT_EQ(extracted, at("Photos_1"));
    EXPECT_EQ(readFile(at("Photos_1/Photos/a.txt")), QByteArray("alpha"));
    EXPECT_EQ(readFile(at("Photos_1/Photos/sub/b.txt")), QByteArray("beta"));
    // The link is stored as a link, not as a copy of a.txt.
    EXPECT_TRUE(QFileInfo(at("Photos_1/Photos/link")).isSymLink());
    EXPECT_EQ(convertOne(at("Photos.zip"), "unzip"), at("Photos_2"));
    // The system's own unzip reads what we wrote.
    EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {"-tq", at("Photos.zip")}), 0);
    EXPECT_EQ(entries().filter(QStringLiteral(".kelvane")), QStringList());
}

TEST_F(DataArchiveTest, TarGzNamesAndOptionLikeFileNames) {
    writeFile(at("notes.tar"), "pretend tar");
    // The name gets .gz and not a second .tar, yet the content is a new archive with notes.tar as
    // its one member, as the listing below shows.
    EXPECT_EQ(convertOne(at("notes.tar"), "tar.gz"), at("notes.tar.gz"));
    QProcess tar;
    tar.start(QStringLiteral("tar"), {"-tzf", at("notes.tar.gz")});
    ASSERT_TRUE(tar.waitForFinished());
    EXPECT_EQ(tar.readAllStandardOutput(), QByteArray("notes.tar\n"));

    // The tar program would read such a bare name as an option and run "touch pwned". The name has
    // to reach the archive as plain data, so no file called pwned may appear.
    const QString hostile = writeFile(at("--checkpoint-action=exec=touch pwned"), "just a file");
    EXPECT_EQ(convertOne(hostile, "tar.gz"), at("--checkpoint-action=exec=touch pwned.tar.gz"));
    EXPECT_EQ(convertOne(hostile, "zip"), at("--checkpoint-action=exec=touch pwned.zip"));
    EXPECT_FALSE(QFileInfo::exists(at("pwned")));
    const QString out = convertOne(at("--checkpoint-action=exec=touch pwned.tar.gz"), "unzip");
    EXPECT_EQ(readFile(out + QStringLiteral("/--checkpoint-action=exec=touch pwned")), QByteArray("just a file"));

    writeFile(at("backup/x.txt"), "x");
    EXPECT_EQ(convertOne(at("backup"), "tar.gz"), at("backup.tar.gz"));
    // Both suffixes are dropped, giving "backup"; the source folder has that name, so the number 1
    // follows.
    EXPECT_EQ(convertOne(at("backup.tar.gz"), "unzip"), at("backup_1"));
    EXPECT_EQ(readFile(at("backup_1/backup/x.txt")), QByteArray("x"));
}

TEST_F(DataArchiveTest, HostileArchivesStayInsideTheirFolder) {
    const QString outside = test::makeTempFolder(QStringLiteral("outside"));
    const QString tar = at("evil.tar");
    ASSERT_TRUE(writeTar(tar, {
                                  {"ok.txt", "fine"},
                                  {"../slip.txt", "zip slip"},
                                  {(outside + QStringLiteral("/abs.txt")).toUtf8(), "absolute"},
                              }));
    // One path that leaves the folder fails the whole archive: even ok.txt, which came first, is
    // not kept.
    EXPECT_EQ(convert({tar}, "unzip").failures, 1);
    EXPECT_FALSE(QFileInfo::exists(at("slip.txt")));
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_EQ(entries(), QStringList{"evil.tar"});

    // A link pointing out, then a file written "through" it.
    const QString links = at("links.tar");
    ASSERT_TRUE(writeTar(links, {
                                    {"esc", {}, AE_IFLNK, outside.toUtf8()},
                                    {"esc/owned.txt", "through the link"},
                                    {"inner", {}, AE_IFLNK, "ok.txt"},
                                    {"ok.txt", "fine"},
                                }));
    QDir(folder).mkdir(QStringLiteral("x"));
    // A link that points outside does not fail the archive, unlike a path that does: it is left
    // out and the rest is unpacked. "inner" is kept although its target comes later in the
    // archive.
    EXPECT_TRUE(ArchiveCodec::extract(links, at("x")));
    EXPECT_EQ(readFile(at("x/inner")), QByteArray("fine"));
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_FALSE(QFileInfo(at("x/esc")).isSymLink());
    // Devices and FIFOs are never made.
    const QString fifo = at("fifo.tar");
    ASSERT_TRUE(writeTar(fifo, {{"pipe", {}, AE_IFIFO}, {"a.txt", "a"}}));
    const QString out = convertOne(fifo, "unzip");
    // Without QDir::System a FIFO would be missing from this listing and the check would pass for
    // the wrong reason.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"a.txt"});
}

// Each link reads as inside, yet one leads out through the other: "d/up" is the folder itself, so
// "d/up/.." is the folder above it, in whichever order the two come.
TEST_F(DataArchiveTest, LinkChainsStayInside) {
    const struct {
        const char* name;
        QList<RawEntry> entries;
    } cases[] = {
        {"chain", {{"d", {}, AE_IFDIR}, {"d/up", {}, AE_IFLNK, ".."}, {"esc", {}, AE_IFLNK, "d/up/.."}}},
        {"later", {{"esc", {}, AE_IFLNK, "d/up/.."}, {"d", {}, AE_IFDIR}, {"d/up", {}, AE_IFLNK, ".."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tar = at(QString::fromUtf8(c.name) + QStringLiteral(".tar"));
        // In "later", "esc" has nothing to resolve to when its entry is read, because "d/up" comes
        // after it. A check made only at that moment would miss where it ends up.
        ASSERT_TRUE(writeTar(tar, c.entries));
        const QString out = convertOne(tar, "unzip");
        ASSERT_EQ(out, at(QString::fromUtf8(c.name)));
        EXPECT_EQ(leavingLinks(out), QStringList());
        // The link that stays inside is kept.
        EXPECT_TRUE(QFileInfo(out + QStringLiteral("/d/up")).isSymLink());
    }
}

// Quitting while an archive is made or unpacked, just after the work looked at its flag: the job
// is cancelled and the staging folders removed, as the program does at quit. The work goes on to
// its next look and stops there: nothing under the archive's name, nothing hidden left behind.
TEST_F(DataArchiveTest, QuittingMidwayLeavesNothing) {
    // Four files of 256 KiB, 1 MiB in all, give the work enough to do that it looks at its flag
    // more than three times.
    for (int i = 0; i < 4; ++i)
        writeFile(at(QStringLiteral("src/part%1.bin").arg(i)), QByteArray(256 * 1024, char('a' + i)));
    // Made before the listing is taken, since it is the source of the unzip case and belongs to
    // the expected state.
    ASSERT_EQ(convertOne(at("src"), "tar.gz"), at("src.tar.gz"));
    const QStringList before = entries();
    const std::pair<QString, QString> cases[] = {
        {at("src"), "zip"}, {at("src"), "tar.gz"}, {at("src.tar.gz"), "unzip"}};
    for (const auto& [source, target] : cases) {
        SCOPED_TRACE(target.toStdString());
        JobRunner runner;
        QObject receiver;
        std::atomic_int looks = 0;
        FileConversionResult result;
        // The names from the structured binding are captured as copies with an initialiser,
        // because C++17 lambdas cannot capture such a binding directly.
        runner.start(
            QStringLiteral("conversion"), &receiver,
            [&, source = source, target = target](JobControl& control) {
                ConversionTools t = tools();
                t.cancelled = [&] {
                    // Looks other than the third answer with the real flag. The third one triggers
                    // the quit and still answers false, as if the flag had been set a moment after
                    // it was read.
                    if (++looks != 3)
                        return control.isCancelled();
                    // Runs on the runner's thread and blocks the work until both steps are done.
                    // This needs the test to be processing events, which the wait below does;
                    // otherwise both threads would wait for each other.
                    QMetaObject::invokeMethod(
                        &runner,
                        [&runner] {
                            runner.cancelAll();
                            StagedOutput::removeAbandoned();
                        },
                        Qt::BlockingQueuedConnection);
                    return false;
                };
                result = FileConversion(t).run({source}, target);
            },
            [] {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return runner.isIdle(); }, 60000));
        // More than three looks prove that the work went on after the cancel and looked again, so
        // it did meet the removed staging folder.
        EXPECT_GT(looks, 3);
        EXPECT_EQ(result.outputs, QStringList());
        EXPECT_EQ(entries(), before);
    }
}

TEST_F(DataArchiveTest, BombsAreStoppedAndTheirFolderRemoved) {
    const QString bomb = at("bomb.tar.gz");
    // 8 MiB of zeros shrink to a few KiB with gzip, so the archive is far beyond both limits
    // below: 1 MiB of free space and a ratio of 50.
    ASSERT_TRUE(writeTar(bomb, {{"zeros", QByteArray(8 * 1024 * 1024, '\0')}}, true));
    QDir(folder).mkdir(QStringLiteral("limited"));
    ArchiveCodec::Limits limits;
    limits.freeBytes = 1024 * 1024;
    limits.maxRatio = 50;
    EXPECT_FALSE(ArchiveCodec::extract(bomb, at("limited"), limits));
    // The same archive unpacks under the default limits, so the refusal above came from the limits
    // and not from a damaged file.
    EXPECT_TRUE(ArchiveCodec::extract(bomb, at("limited"), {}));

    // Through the route: the failure is reported and nothing stays behind.
    ArchiveCodec::Limits tiny;
    tiny.freeBytes = 0;
    tiny.maxRatio = 1;
    QDir(folder).mkdir(QStringLiteral("tiny"));
    EXPECT_FALSE(ArchiveCodec::extract(bomb, at("tiny"), tiny));

    writeFile(at("photos.zip"), "not an archive at all");
    // The suffix says zip but the content does not, so the route counts one failure and leaves no
    // empty output folder.
    EXPECT_EQ(convert({at("photos.zip")}, "unzip").failures, 1);
    EXPECT_FALSE(QFileInfo::exists(at("photos")));
}

TEST_F(DataArchiveTest, DataConversions) {
    const QString json = writeFile(at("people.json"), R"([{"b":1,"a":2},{"c":3}])");
    // The columns are the keys of all rows together, in sorted order, and a key that a row lacks
    // is an empty cell: the second row has only c and becomes ",,3". No line break follows the
    // last row.
    EXPECT_EQ(readFile(convertOne(json, "csv")), QByteArray("a,b,c\n2,1,\n,,3"));
    const QString object = writeFile(at("one.json"), R"({"name":"x","n":1})");
    // A single object becomes a table with one row for each key, sorted, so n comes before name.
    EXPECT_EQ(readFile(convertOne(object, "tsv")), QByteArray("key\tvalue\nn\t1\nname\tx"));
    const QString number = writeFile(at("lone.json"), "3");
    // A bare number has neither rows nor keys, so there is no table to write.
    EXPECT_EQ(convert({number}, "csv").failures, 1);
    // Nulls are empty cells; large identifiers stay exact. A property list has no null.
    const QString nulls =
        writeFile(at("nulls.json"), R"([{"id":9007199254740993,"note":null},{"id":2,"note":"x","tags":[null]}])");
    // 9007199254740993 is 2 to the power of 53 plus 1, which a double cannot hold; going through
    // one would end in 992. A null inside a list is not a cell of its own, so the list is written
    // as JSON text.
    EXPECT_EQ(readFile(convertOne(nulls, "csv")), QByteArray("id,note,tags\n9007199254740993,,\n2,x,[null]"));
    EXPECT_EQ(readFile(convertOne(nulls, "tsv")), QByteArray("id\tnote\ttags\n9007199254740993\t\t\n2\tx\t[null]"));
    EXPECT_EQ(convert({nulls}, "plist").failures, 1);
    EXPECT_FALSE(QFileInfo::exists(at("nulls.plist")));

    const QString csv = writeFile(at("table.csv"), "id,,name\n1,x\n");
    const auto back = QJsonDocument::fromJson(readFile(convertOne(csv, "json")));
    // Cells stay strings. The second header is blank and is named after its position, col_2; the
    // row is one cell short, so name is filled with an empty string.
    EXPECT_EQ(back.array().first().toObject(),
              (QJsonObject{{"id", "1"}, {"col_2", "x"}, {"name", ""}}));
    const QString single = writeFile(at("single.csv"), "a,b\n");
    // With a single line there are no rows for the headers to describe, so the result is a list of
    // rows instead of a list of objects.
    EXPECT_EQ(QJsonDocument::fromJson(readFile(convertOne(single, "json"))).array(),
              (QJsonArray{QJsonArray{"a", "b"}}));
    // Between table formats the cells are carried over as they are: the blank header stays blank
    // and the short row is not filled up.
    EXPECT_EQ(readFile(convertOne(csv, "tsv")), QByteArray("id\t\tname\n1\tx"));

    // JSON -> plist -> JSON keeps the values; a plist goes to CSV through JSON in memory.
    const QString config = writeFile(at("config.json"), R"({"name":"Kelvane","size":3,"ratio":2.5,"on":true,"list":[1,"two"]})");
    const QString plist = convertOne(config, "plist");
    ASSERT_FALSE(plist.isEmpty());
    EXPECT_TRUE(readFile(plist).contains("<key>name</key>"));
    const QString again = convertOne(plist, "json");
    // Both sides are parsed first, so spacing and key order do not matter, only the values and
    // their types.
    EXPECT_EQ(QJsonDocument::fromJson(readFile(again)).object(), QJsonDocument::fromJson(readFile(config)).object());
    EXPECT_TRUE(readFile(convertOne(plist, "csv")).startsWith("key,value\n"));
    const QString text = QString::fromUtf8(readFile(convertOne(plist, "txt")));
    // The text form is the brace and semicolon notation of property lists, not the XML with
    // another suffix.
    EXPECT_TRUE(text.contains(QLatin1String("name = Kelvane;"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("<plist")));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(DataArchiveTest, BinaryPropertyListsAreRead) {
    // Made with the binary writer of libplist, as the system's own tools write them.
    const QString xml = writeFile(at("x.plist"), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>count</key><integer>-7</integer><key>when</key><date>2020-01-02T03:04:05Z</date>
<key>blob</key><data>AAEC</data><key>items</key><array><string>a</string><true/></array></dict></plist>)");
    // The XML reading is the reference that the binary reading is compared with further down.
    const auto parsed = PropertyList::read(readFile(xml));
    ASSERT_TRUE(parsed.has_value());
    plist_t root = nullptr;
    const QByteArray xmlBytes = readFile(xml);
    plist_from_xml(xmlBytes.constData(), static_cast<uint32_t>(xmlBytes.size()), &root);
    ASSERT_NE(root, nullptr);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    // Copies the bytes, so the buffer allocated by libplist can be freed right after. The buffer
    // and the node tree are released separately.
    const QByteArray binary(bin, length);
    free(bin);
    plist_free(root);
    ASSERT_TRUE(binary.startsWith("bplist00"));
    const auto fromBinary = PropertyList::read(binary);
    ASSERT_TRUE(fromBinary.has_value());
    EXPECT_EQ(*fromBinary, *parsed);
    const QVariantMap map = fromBinary->toMap();
    EXPECT_EQ(map.value("count").toLongLong(), -7);
    // The length is given because the data starts with a zero byte, at which a plain string
    // literal would end.
    EXPECT_EQ(map.value("blob").toByteArray(), QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(map.value("when").toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
    // The right signature alone is not enough: a body that cannot be read gives no value instead
    // of an empty one.
    EXPECT_FALSE(PropertyList::read("bplist00 damaged").has_value());
}

} // namespace
} // namespace kelvane
