// Audio and video through ffmpeg (lame for MP3 when ffmpeg is missing or fails) and the in-process
// GIF encoder. The system's own audio converter and media exporter have no counterpart here: their
// attempts are skipped and the fallbacks after them run.
#include "core/conversion/ConversionRoutes.h"
#include "core/conversion/VideoFrames.h"
#include "platform/ProcessRunner.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace kelvane {

namespace {

const QString kGifFilter = QStringLiteral(
    "fps=15,scale=640:-1:flags=lanczos,split[s0][s1];[s0]palettegen=max_colors=256:stats_mode=diff[p];"
    "[s1][p]paletteuse=dither=sierra2_4a");

constexpr int kProbeTimeoutMs = 60 * 1000;

// The playing time as ffprobe reads it, in a child of its own: a demuxer that crashes on a
// hostile file takes only the probe down, and `crashed` tells it. Nothing when ffprobe is
// missing, cannot tell or crashed.
std::optional<double> probedDuration(const ConversionTools& tools, const QString& source, bool& crashed) {
    const QString ffprobe = tools.findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty() || !tools.runner || tools.isCancelled())
        return std::nullopt;
    const ProcessResult probe =
        tools.runner->run(ffprobe,
                          {QStringLiteral("-v"), QStringLiteral("quiet"), QStringLiteral("-show_entries"),
                           QStringLiteral("format=duration"), QStringLiteral("-of"),
                           QStringLiteral("default=noprint_wrappers=1:nokey=1"), QStringLiteral("file:") + source},
                          kProbeTimeoutMs);
    crashed = probe.crashed;
    bool ok = false;
    const double seconds = QString::fromLatin1(probe.standardOutput).trimmed().toDouble(&ok);
    if (!probe.succeeded() || !ok || !std::isfinite(seconds) || seconds <= 0)
        return std::nullopt;
    return seconds;
}

// Long enough for a slow encoder on a long input, short enough that a hung one gives way; an input
// of unknown length gets the time of a ten-minute one.
int timeoutFor(std::optional<double> seconds) {
    return static_cast<int>(std::min(6.0 * 3600, 300 + 20 * seconds.value_or(600)) * 1000);
}

// One attempt of a route: writes the staged output afresh and succeeds on status 0 with a
// non-empty file. Only a regular source is ever probed or handed to a program: a FIFO would hold
// the queue until the program gives up.
class MediaAttempt {
public:
    explicit MediaAttempt(const RouteInput& in)
        : m_in(in), m_staged(in.tools, in.name.baseDir, in.name.baseName, in.target) {}

    bool valid() const { return m_staged.isValid() && QFileInfo(m_in.source).isFile(); }
    QString output() const { return m_staged.path(); }

    bool ffmpeg(const QStringList& encoding) {
        const QString program = m_in.tools.findExecutable(QStringLiteral("ffmpeg"));
        if (program.isEmpty())
            return false;
        QFile::remove(output());
        // -y only ever meets this attempt's own file in the private staging folder.
        const QStringList args = QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                                             QStringLiteral("-y"), QStringLiteral("-i"),
                                             QStringLiteral("file:") + m_in.source} +
                                 encoding + QStringList{QStringLiteral("file:") + output()};
        const ProcessResult run = m_in.tools.run(program, args, timeout());
        m_endedAtLimit = run.timedOut;
        if (run.crashed)
            m_crashed = QStringLiteral("ffmpeg");
        return judge(run.status());
    }

    bool lame(const QString& input) {
        const QString program = m_in.tools.findExecutable(QStringLiteral("lame"));
        if (program.isEmpty())
            return false;
        QFile::remove(output());
        return judge(m_in.tools.runProcess(
            program, {QStringLiteral("--silent"), QStringLiteral("-V"), QStringLiteral("2"), input, output()},
            timeout()));
    }

    // The in-process encoder, for when ffmpeg is missing or failed by itself. Never after ffmpeg
    // was ended at its time limit (the file that held it would hold this one), after ffmpeg or
    // ffprobe crashed on the file (the same libraries would take the program down) or once the
    // conversion was cancelled; and it keeps to the same limit and the cancel between frames.
    bool gifFrames() {
        // The limit first: without ffmpeg, ffprobe runs only now, and a crash of it counts too.
        const QDeadlineTimer limit(timeout());
        if (m_endedAtLimit || !m_crashed.isEmpty() || m_in.tools.isCancelled())
            return false;
        QFile::remove(output());
        const auto proceed = [this, &limit] { return !limit.hasExpired() && !m_in.tools.isCancelled(); };
        return encodeVideoToAnimatedGIF(m_in.source, output(), proceed) && QFileInfo(output()).size() > 0;
    }

    // The output once the attempt is done; else nothing, and a program that crashed on the source
    // is told.
    RouteResult finish(bool done) {
        if (done)
            return m_staged.commit();
        if (!m_crashed.isEmpty())
            m_in.tell(QStringLiteral("%1 crashed on %2.").arg(m_crashed, QFileInfo(m_in.source).fileName()));
        return std::nullopt;
    }

private:
    bool judge(int status) const { return status == 0 && QFileInfo(output()).size() > 0; }

    // Probed once, when the first program is about to run.
    int timeout() {
        if (!m_timeout) {
            bool crashed = false;
            m_timeout = timeoutFor(probedDuration(m_in.tools, m_in.source, crashed));
            if (crashed)
                m_crashed = QStringLiteral("ffprobe");
        }
        return *m_timeout;
    }

    const RouteInput& m_in;
    StagedOutput m_staged;
    std::optional<int> m_timeout;
    bool m_endedAtLimit = false; // the last program run was ended at its time limit
    QString m_crashed;           // the program that crashed on the source, if one did
};

// lame takes a file without a WAV or AIFF header for raw samples and makes noise of it.
bool startsAsWaveOrAiff(const QString& source) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    const QByteArray form = head.mid(8, 4);
    return (head.startsWith("RIFF") && form == "WAVE") ||
           (head.startsWith("FORM") && (form == "AIFF" || form == "AIFC"));
}

QStringList audioEncoding(const QString& target) {
    static const QHash<QString, QStringList> encodings{
        {QStringLiteral("m4a"), {"-c:a", "aac", "-b:a", "192k"}},
        {QStringLiteral("wav"), {"-c:a", "pcm_s16le"}},
        {QStringLiteral("flac"), {"-c:a", "flac"}},
        {QStringLiteral("aiff"), {"-c:a", "pcm_s16be"}},
        {QStringLiteral("aac"), {"-c:a", "aac", "-f", "adts"}},
        {QStringLiteral("caf"), {"-c:a", "pcm_s16le", "-f", "caf"}},
    };
    return encodings.value(target);
}

QStringList videoEncoding(const QString& target) {
    static const QHash<QString, QStringList> encodings{
        {QStringLiteral("mp4"), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {QStringLiteral("mov"), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {QStringLiteral("webm"), {"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-c:a", "libopus"}},
        {QStringLiteral("gif"), {"-vf", kGifFilter, "-loop", "0"}},
        {QStringLiteral("mp3"), {"-vn", "-c:a", "libmp3lame", "-qscale:a", "2"}},
        {QStringLiteral("m4a"), {"-vn", "-c:a", "aac", "-b:a", "192k"}},
        {QStringLiteral("wav"), {"-vn", "-c:a", "pcm_s16le"}},
    };
    return encodings.value(target);
}

} // namespace

RouteResult convertAudioFile(const RouteInput& in) {
    MediaAttempt attempt(in);
    if (!attempt.valid())
        return std::nullopt;
    bool done = false;
    if (in.target == QLatin1String("mp3")) {
        done = attempt.ffmpeg({"-vn", "-c:a", "libmp3lame", "-qscale:a", "2"});
        // Missing or failed, ffmpeg gives way to lame, which reads WAV and AIFF itself; other
        // sources needed the system converter, which is absent.
        if (!done && (in.sourceExt == QLatin1String("wav") || in.sourceExt == QLatin1String("aiff")) &&
            startsAsWaveOrAiff(in.source))
            done = attempt.lame(in.source);
    } else if (in.target == QLatin1String("ogg")) {
        done = attempt.ffmpeg({"-vn", "-c:a", "libvorbis", "-qscale:a", "5"}) ||
               attempt.ffmpeg({"-vn", "-c:a", "libopus", "-b:a", "128k"});
    } else {
        done = attempt.ffmpeg(QStringList{QStringLiteral("-vn")} + audioEncoding(in.target));
    }
    return attempt.finish(done);
}

RouteResult convertVideoFile(const RouteInput& in) {
    MediaAttempt attempt(in);
    if (!attempt.valid())
        return std::nullopt;
    if (in.target == QLatin1String("gif")) {
        return attempt.finish(attempt.ffmpeg(videoEncoding(in.target)) || attempt.gifFrames());
    }
    bool done = attempt.ffmpeg(videoEncoding(in.target));
    if (!done && in.target == QLatin1String("webm"))
        done = attempt.ffmpeg({"-c:v", "libvpx", "-c:a", "libvorbis"});
    return attempt.finish(done);
}

} // namespace kelvane
