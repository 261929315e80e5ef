/*
 * Makes short sounds and clips with ffmpeg, sends them through FileConversion and asks ffprobe
 * which codecs and length came out. A second group swaps ffmpeg, ffprobe or the runner for shell
 * scripts and short time limits, to pin down when another encoder may take over after a failure.
 * Those tests watch marker files and opens of the source, since an output alone would not tell
 * which program had touched it. Failed conversions must leave the folder as it was.
 */
#include "ConversionFixture.h"
#include "core/conversion/FileConversion.h"
#include "core/conversion/VideoFrames.h"

#include <QImageReader>
#include <QProcess>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {
namespace {

// What ffprobe says of a file: "<format> <codecs...>" and the duration.
struct Probe {
    QString format;
    QStringList codecs;
    double seconds = 0;
};

// Reads the key=value lines that ffprobe prints and cuts each at the length of its key. A codec
// line appears for each stream, so the list follows the stream order. If ffprobe fails the fields
// keep their defaults, and the comparison in the calling test fails.
Probe probe(const QString& path) {
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=format_name,duration:stream=codec_name",
                                              "-of", "default=noprint_wrappers=1", path});
    ffprobe.waitForFinished(60000);
    Probe result;
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("format_name=")))
            result.format = line.mid(12);
        else if (line.startsWith(QLatin1String("codec_name=")))
            result.codecs << line.mid(11);
        else if (line.startsWith(QLatin1String("duration=")))
            result.seconds = line.mid(9).toDouble();
    }
    return result;
}

// Whether a file is opened from now on, by anyone.
class OpenWatch {
public:
    // Non-blocking, so that asking without any event returns at once instead of waiting. Closing
    // on exec keeps the descriptor out of the programs a conversion starts. The file must exist
    // already, as the watch is set on it here.
    explicit OpenWatch(const QString& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenWatch() { ::close(m_fd); }
    // A copy would close the same descriptor a second time.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    // Reading takes the events out of the queue, so a second call answers only for opens since the
    // first. With no event the read returns -1, which counts as not opened.
    bool opened() const {
        char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};

class MediaConversionTest : public test::ConversionFixture {
protected:
    // An executable shell script in a folder of its own.
    static QString script(const QString& name, const QByteArray& body) {
        // The new folder lets several scripts carry the same program name without overwriting each
        // other.
        const QString path = test::writeFile(
            test::makeTempFolder(QStringLiteral("tool")) + QLatin1Char('/') + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Each input gets its own "-f lavfi -i". The encoding options come after all inputs and so
    // apply to the output, whose extension chooses the container unless they name one.
    QString lavfi(const QString& name, const QStringList& inputs, const QStringList& encoding) const {
        QStringList args{"-v", "error", "-y"};
        for (const QString& input : inputs)
            args << "-f" << "lavfi" << "-i" << input;
        args << encoding << at(name);
        // Not an ASSERT, because that cannot be used in a function that returns a value. The path
        // is returned even when ffmpeg failed.
        EXPECT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), args), 0) << name.toStdString();
        return at(name);
    }
    QString tone(const QString& name, double seconds = 1) const {
        return lavfi(name, {QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)}, {});
    }
    // Picture and tone are asked for with the same length, and -shortest ends the file with the
    // shorter of the two.
    QString clip(const QString& name, double seconds, const QString& size = QStringLiteral("160x120")) const {
        return lavfi(name,
                     {QStringLiteral("testsrc=duration=%1:size=%2:rate=30").arg(seconds).arg(size),
                      QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)},
                     {"-shortest", "-pix_fmt", "yuv420p"});
    }
    // Asks tools() on each call, so a test can change the hidden programs between two conversions.
    // An empty string stands for a conversion without output.
    QString convertOne(const QString& file, const QString& target) const {
        const FileConversionResult result = FileConversion(tools()).run({file}, target);
        return result.outputs.isEmpty() ? QString() : result.outputs.first();
    }
};

TEST_F(MediaConversionTest, AudioToEveryTarget) {
    const QString flac = tone("song.flac");
    const std::pair<const char*, const char*> cases[] = {
        {"mp3", "mp3"}, {"m4a", "aac"}, {"wav", "pcm_s16le"}, {"aiff", "pcm_s16be"},
        {"aac", "aac"}, {"ogg", "vorbis"}, {"caf", "pcm_s16le"},
    };
    for (const auto& [target, codec] : cases) {
        const QString out = convertOne(flac, QString::fromLatin1(target));
        ASSERT_EQ(out, at(QStringLiteral("song.") + QString::fromLatin1(target))) << target;
        const Probe p = probe(out);
        EXPECT_EQ(p.codecs, QStringList{QString::fromLatin1(codec)}) << target;
        // Lossy codecs work in whole frames and may pad the end, so the length gets a tenth of a
        // second of room.
        EXPECT_NEAR(p.seconds, 1.0, 0.1) << target;
    }
    // This file comes from the loop above. The original song.flac is still there, so the new one
    // has to take a numbered name.
    const QString wav = at("song.wav");
    EXPECT_EQ(convertOne(wav, "flac"), at("song_1.flac"));
    // Without ffprobe to tell the length, the encoder still gets its time.
    hidden = {QStringLiteral("ffprobe")};
    EXPECT_EQ(probe(convertOne(wav, "m4a")).codecs, QStringList{"aac"});
    EXPECT_EQ(entries().filter(QStringLiteral(".kelvane")), QStringList());
}

// An ffmpeg without an MP3 encoder gives way to lame for WAV and AIFF; lame never takes bytes
// without such a header for samples.
TEST_F(MediaConversionTest, Mp3FallsBackToLameWhenFfmpegFails) {
    if (ProcessRunner::findInProgramFolders(QStringLiteral("lame")).isEmpty())
        GTEST_SKIP() << "lame is not installed";
    const QString wav = tone("voice.wav");
    const QString aiff = tone("voice.aiff");
    // The raw format writes bare samples without a header, so only the name says WAV.
    const QString raw = lavfi("raw.wav", {"sine=frequency=440:duration=1"}, {"-f", "s16le"});
    const QString ffmpeg = test::writeFile(at("bin/ffmpeg"), "#!/bin/sh\necho \"Unknown encoder\" >&2\nexit 1\n");
    QFile::setPermissions(ffmpeg, QFile::ReadOwner | QFile::ExeOwner);
    ConversionTools t = tools();
    // Only ffmpeg is replaced; lame and the rest are found as usual. The clips above were made by
    // calling the real ffmpeg directly.
    t.finder = [ffmpeg](const QString& name) {
        return name == QLatin1String("ffmpeg") ? ffmpeg : ProcessRunner::findInProgramFolders(name);
    };
    const FileConversionResult result = FileConversion(t).run({wav, aiff, raw}, "mp3");
    // Both good sources are called voice, so the second output gets a number. The raw file adds
    // nothing to the list.
    EXPECT_EQ(result.outputs, (QStringList{at("voice.mp3"), at("voice_1.mp3")}));
    for (const QString& mp3 : result.outputs) {
        const Probe p = probe(mp3);
        EXPECT_EQ(p.codecs, QStringList{"mp3"});
        EXPECT_NEAR(p.seconds, 1.0, 0.1);
    }
    EXPECT_FALSE(QFileInfo::exists(at("raw.mp3")));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(MediaConversionTest, VideoToEveryTarget) {
    const QString mov = clip("clip.mov", 1);
    // The codecs are expected with the picture first, then the sound. Targets that hold only sound
    // must not keep a video stream.
    const std::pair<const char*, QStringList> cases[] = {
        {"mp4", {"h264", "aac"}}, {"webm", {"vp9", "opus"}}, {"gif", {"gif"}},
        {"mp3", {"mp3"}},         {"m4a", {"aac"}},          {"wav", {"pcm_s16le"}},
    };
    for (const auto& [target, codecs] : cases) {
        const QString out = convertOne(mov, QString::fromLatin1(target));
        ASSERT_FALSE(out.isEmpty()) << target;
        EXPECT_EQ(probe(out).codecs, codecs) << target;
    }
    // Needs the clip.mp4 that the loop has just made.
    EXPECT_EQ(probe(convertOne(at("clip.mp4"), "mov")).codecs, (QStringList{"h264", "aac"}));
    // A song has no picture to give.
    EXPECT_EQ(convertOne(tone("song.mp3"), "png"), QString());
}

TEST_F(MediaConversionTest, GifFallbackFrameCountsAndTimes) {
    // Applies to the conversions only: clip() starts ffmpeg by itself and still works.
    hidden = {QStringLiteral("ffmpeg")};
    const struct {
        double seconds;
        int frames;
    } cases[] = {{10, 72}, {3, 36}, {0.1, 2}};
    for (const auto& c : cases) {
        const QString video = clip(QStringLiteral("c%1.mp4").arg(c.frames), c.seconds);
        const QString gif = convertOne(video, "gif");
        ASSERT_FALSE(gif.isEmpty()) << c.seconds;
        QImageReader reader(gif);
        EXPECT_EQ(reader.imageCount(), c.frames) << c.seconds;
        // Qt reports -1 for an animation that repeats without end.
        EXPECT_EQ(reader.loopCount(), -1);
        reader.read();
        // A GIF counts its delays in hundredths of a second, so a twelfth of a second, about 83
        // ms, is stored as 80.
        EXPECT_EQ(reader.nextImageDelay(), 80) << c.seconds;
        EXPECT_LE(std::max(reader.size().width(), reader.size().height()), 640);
    }
}

TEST_F(MediaConversionTest, RotatedPortraitClipComesOutUpright) {
    const QString landscape = lavfi("wide.mp4", {"testsrc=duration=1:size=160x80:rate=12"}, {"-pix_fmt", "yuv420p"});
    // Copying the stream leaves the coded frames at 160 × 80, so the upright 80 × 160 can only
    // come from the rotation tag.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", landscape, "-c", "copy",
                                                           "-metadata:s:v:0", "rotate=90", at("portrait.mp4")}),
              0);
    QFile::remove(landscape);
    ASSERT_TRUE(encodeVideoToAnimatedGIF(at("portrait.mp4"), at("portrait.gif")));
    QImageReader reader(at("portrait.gif"));
    EXPECT_EQ(reader.size(), QSize(80, 160));
}

// The real runner with every time limit cut short, so a hung program is ended at its limit soon.
class ShortLimitRunner final : public ProcessRunner {
public:
    ProcessResult run(const QString& program, const QStringList& arguments, int timeoutMs,
                      const QString& workingDirectory) override {
        // Takes the smaller limit, so a caller that asks for less than kLimitMs keeps its own.
        return ProcessRunner::system().run(program, arguments, std::min(timeoutMs, kLimitMs), workingDirectory);
    }
    ProcessResult runDiscardingOutput(const QString& program, const QStringList& arguments, int timeoutMs) override {
        return ProcessRunner::system().runDiscardingOutput(program, arguments, std::min(timeoutMs, kLimitMs));
    }
    // Sessions and detached programs are started without a time limit, so there is nothing to
    // shorten.
    std::unique_ptr<ProgramSession> startSession(const QString& program, const QStringList& arguments) override {
        return ProcessRunner::system().startSession(program, arguments);
    }
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory) override {
        return ProcessRunner::system().startDetached(program, arguments, workingDirectory);
    }

    // Long enough for a small script to start and leave its mark, and far below the 60 seconds
    // that the hung one sleeps.
    static constexpr int kLimitMs = 1500;
};

// The in-process encoder takes over only from an ffmpeg that failed by itself: not from one ended
// at quit, nor from one ended at its time limit (the file that hung it would hold the encoder
// too), nor after ffmpeg or ffprobe crashed on the file (the same decoders would take the program
// down, also where ffmpeg is missing), which the notice tells. Where it does not take over, the
// video is never opened.
TEST_F(MediaConversionTest, TheGifFallbackFollowsOnlyAnFfmpegThatFailedByItself) {
    const QString video = clip(QStringLiteral("clip.mp4"), 0.5);
    const QString ran = test::makeTempFolder(QStringLiteral("marks")) + QStringLiteral("/ran");
    const QByteArray mark = "touch '" + QFile::encodeName(ran) + "'\n";
    // The shell sends the signal to itself, so the runner sees a crash and not an exit code. The
    // core limit of 0 keeps a dump from being written.
    const QByteArray crash = "ulimit -c 0\nkill -SEGV $$\n";
    enum class Ending { failed, quit, hung, crashed, probeCrashed, probeCrashedWithoutFfmpeg };
    const struct {
        Ending ending;
        bool fallback;
        QStringList notices;
    } cases[] = {
        {Ending::failed, true, {}},
        {Ending::quit, false, {}},
        {Ending::hung, false, {}},
        {Ending::crashed, false, {"ffmpeg crashed on clip.mp4."}},
        {Ending::probeCrashed, false, {"ffprobe crashed on clip.mp4."}},
        {Ending::probeCrashedWithoutFfmpeg, false, {"ffprobe crashed on clip.mp4."}},
    };
    ShortLimitRunner shortLimits;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ending));
        // The quit case cancels as soon as the mark exists. A mark from the case before would
        // cancel it before ffmpeg had run.
        QFile::remove(ran);
        // exec puts sleep in the place of the shell, so ending the process at its limit ends the
        // sleep too. The quit case and both probe cases exit with 1 just like the failed one, so
        // only the cancelling or the ffprobe crash can keep the fallback away.
        const QByteArray ending = c.ending == Ending::hung      ? "exec sleep 60\n"
                                  : c.ending == Ending::crashed ? crash
                                                                : "exit 1\n";
        // An empty path from the finder means that the program is not installed.
        const QString ffmpeg = c.ending == Ending::probeCrashedWithoutFfmpeg
                                   ? QString()
                                   : script(QStringLiteral("ffmpeg"), mark + ending);
        const bool probeCrashes =
            c.ending == Ending::probeCrashed || c.ending == Ending::probeCrashedWithoutFfmpeg;
        const QString ffprobe = probeCrashes ? script(QStringLiteral("ffprobe"), mark + crash) : QString();
        ConversionTools t = tools();
        t.finder = [ffmpeg, ffprobe](const QString& name) {
            return name == QLatin1String("ffmpeg")    ? ffmpeg
                   : name == QLatin1String("ffprobe") ? ffprobe
                                                      : QString();
        };
        // Turns true only once the script has run, so the conversion is cancelled while ffmpeg is
        // at work or just after it.
        if (c.ending == Ending::quit)
            t.cancelled = [ran] { return QFileInfo::exists(ran); };
        if (c.ending == Ending::hung)
            t.runner = &shortLimits;
        // Made anew for each case and after the clip was written, so earlier opens do not count.
        // The scripts never open the video, so an open during the run comes from the conversion
        // itself.
        const OpenWatch watch(video);
        const FileConversionResult result = FileConversion(t).run({video}, "gif");
        // Shows that a script was really started; otherwise a case without fallback could pass
        // with nothing having run.
        EXPECT_TRUE(QFileInfo::exists(ran));
        EXPECT_EQ(watch.opened(), c.fallback);
        EXPECT_EQ(result.outputs.size(), c.fallback ? 1 : 0);
        EXPECT_EQ(result.notices, c.notices);
        // Only the fallback case leaves this file. Without it each case starts from the same
        // folder.
        QFile::remove(at("clip.gif"));
    }
    // The encoder itself asks between frames whether to go on, and then writes nothing.
    EXPECT_FALSE(encodeVideoToAnimatedGIF(video, at("stopped.gif"), [] { return false; }));
    EXPECT_FALSE(QFileInfo::exists(at("stopped.gif")));
}

// Only a regular file is probed or handed to a program: a FIFO would hold the conversions for as
// long as the probe waits on it.
TEST_F(MediaConversionTest, AFifoSourceIsRefusedBeforeAnyProbe) {
    const QString probed = test::makeTempFolder(QStringLiteral("marks")) + QStringLiteral("/probed");
    // Leaves a mark if it is started at all, which is the one thing this test wants to know about
    // it.
    const QString ffprobe = script(QStringLiteral("ffprobe"), "touch '" + QFile::encodeName(probed) + "'\n");
    ConversionTools t = tools();
    t.finder = [ffprobe](const QString& name) {
        return name == QLatin1String("ffprobe") ? ffprobe : ProcessRunner::findInProgramFolders(name);
    };
    for (const char* name : {"clip.mp4", "song.wav"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(at(QString::fromUtf8(name))).constData(), 0600), 0);
    // Both a video and a sound source are tried, and each must be counted as a failure rather than
    // skipped.
    EXPECT_EQ(FileConversion(t).run({at("clip.mp4"), at("song.wav")}, "mp3").failures, 2);
    EXPECT_EQ(FileConversion(t).run({at("clip.mp4")}, "gif").failures, 1);
    EXPECT_FALSE(QFileInfo::exists(probed));
    // Neither an output nor a temporary file may appear beside the two FIFOs.
    EXPECT_EQ(entries(), (QStringList{"clip.mp4", "song.wav"}));
}

TEST_F(MediaConversionTest, UnreadableMediaFailsAndLeavesNothing) {
    // The extension promises media but the content is plain text, so the failure can only show
    // once a program or decoder reads it.
    test::writeFile(at("fake.mp4"), "not a video");
    test::writeFile(at("fake.wav"), "not a sound");
    // The second file is a sound asked to become a GIF; it counts as a failure as well and does
    // not stop the run.
    EXPECT_EQ(FileConversion(tools()).run({at("fake.mp4"), at("fake.wav")}, "gif").failures, 2);
    EXPECT_EQ(FileConversion(tools()).run({at("fake.wav")}, "mp3").failures, 1);
    EXPECT_EQ(entries(), (QStringList{"fake.mp4", "fake.wav"}));
}

} // namespace
} // namespace kelvane
