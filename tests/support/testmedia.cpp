/*
 * Makes the test clips by running ffmpeg on synthetic sources and hands them out as bytes. A
 * request takes the lock of one process-wide cache, looks for an earlier result, and only on a
 * miss runs ffmpeg into the cache's temporary folder and reads the output back. The lock is held
 * through the run, so threads asking for the same clip share one run, while requests for different
 * clips wait for each other. Failures come back empty and are not stored, so the next request
 * tries again.
 */
#include "testmedia.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QtDebug>
#include <utility>

namespace jel::test {

namespace {

// Runs ffmpeg quietly and returns the bytes it wrote to `output`, or nothing when it fails.
QByteArray run(QStringList arguments, const QString &output) {
    // The output path goes last, because ffmpeg applies output options to the file named after
    // them. With -y a retry may overwrite what a failed run left behind.
    arguments =
        QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                    QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")} +
        arguments + QStringList{output};
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    // waitForFinished is also false when ffmpeg could not be started, so a missing program ends
    // here just as a timeout does.
    if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0) {
        qWarning().noquote() << "ffmpeg" << arguments.join(u' ')
                             << "failed:" << ffmpeg.readAllStandardError();
        return {};
    }
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// libx264 keeps the clips small; builds of ffmpeg without it still have mpeg4.
QStringList videoCodec() {
    static const QStringList codec = [] {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")});
        ffmpeg.waitForFinished(30'000);
        // The blanks on both sides match the whole encoder name, so "libx264rgb" alone does not
        // count. Empty output, as when ffmpeg is missing, leads to mpeg4.
        if (ffmpeg.readAllStandardOutput().contains(" libx264 "))
            return QStringList{"-c:v", "libx264", "-preset",  "ultrafast",
                               "-crf", "32",      "-pix_fmt", "yuv420p"};
        return QStringList{"-c:v", "mpeg4", "-q:v", "20"};
    }();
    return codec;
}

// A keyframe a second, so seeks land close to where they were asked to.
const QStringList videoOptions = {"-g", "5"};
const QStringList audioOptions = {"-c:a", "aac", "-b:a", "8k"};

QString tone(int frequency) {
    return QStringLiteral("sine=frequency=%1:sample_rate=16000").arg(frequency);
}

struct Cache {
    QMutex mutex;
    QTemporaryDir folder;
    QMap<std::pair<QString, int>, QByteArray> clips;
    QMap<int, QList<QByteArray>> segments;
};

Cache &cache() {
    static Cache instance;
    return instance;
}

// Makes the clip `name` of `seconds` once, from the ffmpeg arguments `make` gives for the
// folder it goes to.
template <typename Make>
QByteArray clip(const QString &name, int seconds, Make make) {
    Cache &c = cache();
    const QMutexLocker lock(&c.mutex);
    const std::pair key{name, seconds};
    const auto found = c.clips.constFind(key);
    if (found != c.clips.cend()) return *found;
    // The length sets files of one name apart, as in "60-movie.mkv". The ending has to stay last,
    // since movie() names no format and ffmpeg picks the container from it.
    const QString path = c.folder.filePath(QString::number(seconds) + u'-' + name);
    // `make` runs with the lock held and the mutex is not recursive, so it must not call clip() or
    // segments().
    const QByteArray bytes = run(make(c.folder.path()), path);
    if (!bytes.isEmpty()) c.clips.insert(key, bytes);
    return bytes;
}

// The channel's picture and sound, `seconds` long, as ffmpeg arguments before the output's.
QStringList channelSource(int seconds) {
    QStringList arguments{"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=5"};
    arguments += {"-f", "lavfi", "-i", tone(440), "-map", "0:v", "-map", "1:a"};
    // Both sources are endless; without -t ffmpeg would go on until run() gives up on it.
    arguments += {"-t", QString::number(seconds)};
    return arguments + videoCodec() + videoOptions + audioOptions;
}

} // namespace

QByteArray TestMedia::movie(int seconds, Container container) {
    const bool mp4 = container == Container::Mp4;
    const auto make = [&](const QString &folder) {
        const QString cues = folder + QStringLiteral("/cues.srt");
        // The file is closed when the lambda returns, so the cues are on disk before run() starts
        // ffmpeg.
        QFile srt(cues);
        if (srt.open(QIODevice::WriteOnly))
            srt.write("1\n00:00:01,000 --> 00:00:04,000\nThe first cue.\n\n"
                      "2\n00:00:05,000 --> 00:00:08,000\nThe second cue.\n");
        QStringList arguments{"-f", "lavfi", "-i", "smptebars=size=160x90:rate=5"};
        arguments += {"-f", "lavfi", "-i", tone(440), "-f", "lavfi", "-i", tone(660), "-i", cues};
        // The output's tracks are numbered in the order of these maps, so s:a:0 below is the 440
        // Hz tone and s:a:1 the 660 Hz one.
        arguments += {"-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s"};
        arguments += {"-t", QString::number(seconds)};
        arguments += {"-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English"};
        arguments += {"-metadata:s:a:1", "language=fra"};
        arguments += {"-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=English CC"};
        arguments += videoCodec() + videoOptions + audioOptions;
        // MP4 carries text subtitles as mov_text, and +faststart moves the index to the front once
        // the file is written. Matroska reserves its room beforehand: 60 seconds give 4096 + 64 *
        // 60 = 7936 bytes.
        if (mp4) return arguments + QStringList{"-c:s", "mov_text", "-movflags", "+faststart"};
        // The index goes first here too, in room enough for a keyframe a second.
        return arguments + QStringList{"-c:s", "srt", "-reserve_index_space",
                                       QString::number(4096 + 64 * seconds)};
    };
    return clip(mp4 ? QStringLiteral("movie.mp4") : QStringLiteral("movie.mkv"), seconds, make);
}

QByteArray TestMedia::channel(int seconds) {
    return clip(QStringLiteral("channel.ts"), seconds, [&](const QString &) {
        return channelSource(seconds) + QStringList{"-f", "mpegts"};
    });
}

QByteArray TestMedia::radio(int seconds) {
    return clip(QStringLiteral("radio.aac"), seconds, [&](const QString &) {
        return QStringList{"-f", "lavfi", "-i", tone(440), "-t", QString::number(seconds)} +
               audioOptions + QStringList{"-f", "adts"};
    });
}

QByteArray TestMedia::broadcast(bool interlaced, int seconds) {
    // The cache key holds only name and length, so the two kinds need different names.
    const QString name =
        interlaced ? QStringLiteral("interlaced.ts") : QStringLiteral("progressive.ts");
    return clip(name, seconds, [&](const QString &) {
        QStringList arguments{
            "-f", "lavfi",
            "-i", interlaced ? "testsrc2=size=320x180:rate=50" : "testsrc2=size=320x180:rate=25",
            "-t", QString::number(seconds)};
        // Four seconds at 50 frames a second are 200 frames, which tinterlace weaves in pairs into
        // 100 frames, 25 a second.
        if (interlaced)
            arguments +=
                {"-vf", "tinterlace=mode=interleave_top", "-flags", "+ilme+ildct", "-top", "1"};
        return arguments + QStringList{"-c:v", "mpeg2video", "-q:v", "8", "-an", "-f", "mpegts"};
    });
}

QList<QByteArray> TestMedia::segments(int count) {
    Cache &c = cache();
    const QMutexLocker lock(&c.mutex);
    const auto found = c.segments.constFind(count);
    if (found != c.segments.cend()) return *found;
    // Each count has its own folder, so the loop below cannot pick up segments of a longer run.
    const QString folder = c.folder.filePath(QStringLiteral("hls-%1").arg(count));
    QDir().mkpath(folder);
    // A keyframe a second, so every segment is one second long.
    const QStringList arguments = channelSource(count) + QStringList{"-f",
                                                                     "hls",
                                                                     "-hls_time",
                                                                     "1",
                                                                     "-hls_list_size",
                                                                     "0",
                                                                     "-hls_segment_filename",
                                                                     folder + "/%d.ts"};
    if (run(arguments, folder + QStringLiteral("/index.m3u8")).isEmpty()) return {};
    QList<QByteArray> segments;
    // The files are numbered from 0, and the first that cannot be opened ends the list: for a
    // count of 3, 0.ts to 2.ts are read and 3.ts stops the loop.
    for (int i = 0;; ++i) {
        QFile file(folder + QStringLiteral("/%1.ts").arg(i));
        if (!file.open(QIODevice::ReadOnly)) break;
        segments.append(file.readAll());
    }
    c.segments.insert(count, segments);
    return segments;
}

bool haveFfmpeg() {
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

} // namespace jel::test
